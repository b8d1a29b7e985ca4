#!/bin/bash
# The Linux program's notes on screen: prism-chorus /s under a private Xvfb at 1024x768,
# once with the stored colour mode 0 and once with 1, checked by notes_check.
#   notes_x11.sh PRISM_CHORUS NOTES_CHECK
set -uo pipefail
program=$1 checker=$2
source "$(dirname "$0")/../lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-notes.XXXXXX")
started=()
trap end_session EXIT
start_xvfb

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
