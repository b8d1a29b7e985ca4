#!/bin/bash
# PrismChorus.scr /p under Wine, hosted by prism-wine-helper.exe, which plays the display
# applet's preview window and reports each case itself.
#   preview.sh SCR HELPER ARTEFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

while IFS= read -r line; do
    case $line in
        "ok - "*) pass "${line#ok - }" ;;
        "not ok - "*) fail "${line#not ok - }" ;;
        *) echo "$line" ;;
    esac
done < <(helper preview "$SCR_WIN")
[[ $((PRISM_PASSED + PRISM_FAILED)) -gt 0 ]] || fail "the helper reported no case"
finish
