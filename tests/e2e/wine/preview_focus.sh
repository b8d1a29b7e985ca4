#!/bin/bash
# PrismChorus.scr /p under Wine never takes the keyboard from the dialog that hosts it: the
# helper plays that dialog with the focus, and once the preview runs, a key typed here (as a
# person would, through X) must reach the dialog.
#   preview_focus.sh SCR HELPER ARTEFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
        "ready for a key") xdotool key k ;;
        "ok - "*) pass "${line#ok - }" ;;
        "not ok - "*) fail "${line#not ok - }" ;;
        *) echo "$line" ;;
    esac
done < <(wine "$HELPER" preview-focus "$SCR_WIN" 2>/dev/null)
[[ $((PRISM_PASSED + PRISM_FAILED)) -gt 0 ]] || fail "the helper reported no case"
finish
