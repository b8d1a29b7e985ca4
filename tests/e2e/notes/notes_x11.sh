#!/bin/bash
# The Linux program's notes on screen: prism-chorus /s under a private Xvfb at 1024x768,
# once with the stored colour mode 0 and once with 1, checked by notes_check.
#   notes_x11.sh PRISM_CHORUS NOTES_CHECK
set -uo pipefail
program=$1 checker=$2
work=$(mktemp -d)
xvfb=""
cleanup() {
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
    return 0
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

status=0
for mode in fixed cycling; do
    export XDG_CONFIG_HOME=$work/config-$mode
    if [[ $mode == cycling ]]; then
        mkdir -p "$XDG_CONFIG_HOME/prism-chorus"
        printf '[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=sz:1\n' \
            >"$XDG_CONFIG_HOME/prism-chorus/settings.ini"
    fi
    "$program" /s &
    saver=$!
    # Every note is on the screen after 6 s (119 frames a flight at 20 frames a second).
    sleep 6
    shots=()
    for i in 1 2 3 4; do
        # Each shot a frame on from the one before: on a busy machine two shots can fall
        # within one frame, and the checker follows the notes by their steps.
        for _ in $(seq 40); do
            import -window root -depth 8 "$work/$mode-$i.ppm"
            [[ $i -eq 1 ]] || ! cmp -s "$work/$mode-$i.ppm" "$work/$mode-$((i - 1)).ppm" && break
            sleep 0.05
        done
        shots+=("$work/$mode-$i.ppm")
    done
    kill "$saver"
    wait "$saver"
    echo "# stored colour mode: $mode"
    "$checker" "$mode" "${shots[@]}" || status=1
done
exit $status
