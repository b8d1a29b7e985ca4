#!/bin/bash
# The x64 .scr's notes on screen under Wine: /s at 1024x768, once with the stored colour mode
# 0 and once with 1 (set with wine reg), checked by notes_check.
#   notes_wine.sh SCR HELPER ARTEFACTS NOTES_CHECK
source "$(dirname "$0")/../wine/wine-session.sh"
source "$(dirname "$0")/shots.sh"
checker=$4
prism_wine_session "$1" "$2" "$3"

for mode in fixed cycling; do
    if [[ $mode == cycling ]]; then
        wine reg add "$SECTION" /v Color /t REG_SZ /d 1 /f >/dev/null 2>&1
    else
        wine reg delete "$SECTION" /v Color /f >/dev/null 2>&1
    fi
    wine "$SCR" /s >/dev/null 2>&1 &
    pid=$!
    # Every note is on the screen 6 s after the first frame; Wine takes a while to start.
    sleep 9
    check_shots "$mode" "$PRISM_WORK" "$checker" || true  # its failures are reported from check.txt below
    cp "$PRISM_WORK/$mode-1.ppm" "$ARTEFACTS/notes-$mode.ppm"
    echo "# stored colour mode: $mode"
    while read -r line; do
        case $line in
            "ok - "*) pass "${line#ok - }" ;;
            *) fail "${line#not ok - }" ;;
        esac
    done <"$PRISM_WORK/check.txt"
    xdotool key Escape
    check_ends "$pid" "$mode: the saver ends on a key with 0"
done
finish
