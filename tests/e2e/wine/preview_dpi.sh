#!/bin/bash
# PrismChorus.scr /p under Wine, hosted by prism-wine-helper.exe from threads of different DPI
# awareness: the preview's window must take its host's. Skips (77) where Windows (Wine) has no
# per-window awareness.
#   preview_dpi.sh SCR HELPER ARTEFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

wine "$HELPER" preview-dpi "$SCR_WIN" >"$PRISM_WORK/cases" 2>/dev/null
status=$?
while IFS= read -r line; do
    case $line in
        "ok - "*) pass "${line#ok - }" ;;
        "not ok - "*) fail "${line#not ok - }" ;;
        *) echo "$line" ;;
    esac
done < <(tr -d '\r' <"$PRISM_WORK/cases")
[[ $status -eq 77 ]] && exit 77
[[ $((PRISM_PASSED + PRISM_FAILED)) -gt 0 ]] || fail "the helper reported no case (exit code $status)"
finish
