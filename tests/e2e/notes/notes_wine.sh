#!/bin/bash
# The x64 .scr's notes on screen under Wine: /s at 1024x768, once with the stored colour mode
# 0 and once with 1 (set with wine reg), checked by notes_check.
#   notes_wine.sh SCR HELPER ARTEFACTS NOTES_CHECK
source "$(dirname "$0")/../wine/wine-session.sh"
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
    # Each shot a frame on from the one before (two shots within one frame tell nothing about
    # the steps); a set that caught a frame half drawn (Wine sends each changed cell as its
    # own request) is taken again, at most three times.
    for attempt in 1 2 3; do
        shots=()
        for i in 1 2 3 4; do
            for _ in $(seq 40); do
                import -window root -depth 8 "$PRISM_WORK/$mode-$i.ppm"
                [[ $i -eq 1 ]] || ! cmp -s "$PRISM_WORK/$mode-$i.ppm" "$PRISM_WORK/$mode-$((i - 1)).ppm" && break
                sleep 0.05
            done
            shots+=("$PRISM_WORK/$mode-$i.ppm")
        done
        "$checker" "$mode" "${shots[@]}" >"$PRISM_WORK/check.txt" && break
        echo "# attempt $attempt: $(grep -c '^not ok' "$PRISM_WORK/check.txt") checks failed; shots taken again"
    done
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
