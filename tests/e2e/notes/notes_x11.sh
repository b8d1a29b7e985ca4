#!/bin/bash
# The Linux program's notes on screen: prism-chorus /s under a private Xvfb at 1024x768,
# once with the stored colour mode 0 and once with 1, checked by notes_check. The server is
#   shared   an ordinary one: the band lives in memory shared with it (MIT-SHM);
#   plain    one without the MIT-SHM extension: the pixels go through the socket;
#   refused  one in an IPC namespace of its own: it offers MIT-SHM and then cannot attach
#            our memory, as a server on another machine does.
#   notes_x11.sh PRISM_CHORUS NOTES_CHECK [shared|plain|refused]
set -uo pipefail
program=$1 checker=$2 server=${3:-shared}
source "$(dirname "$0")/../lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-notes.XXXXXX")
started=()
trap end_session EXIT
case $server in
    shared) start_xvfb ;;
    plain) start_xvfb 1024x768x24 -extension MIT-SHM ;;
    refused)
        if ! unshare --ipc true 2>/dev/null; then
            echo "SKIP: no IPC namespace can be made here (needs root)"
            exit 77
        fi
        xvfb_wrapper="unshare --ipc" start_xvfb ;;
    *) echo "unknown server kind $server" >&2; exit 2 ;;
esac

# Four shots of the running saver into $shots, each a frame on from the one before: on a busy
# machine two shots can fall within one frame, and the checker follows the notes by their steps.
take_shots() {
    local i
    shots=()
    for i in 1 2 3 4; do
        for _ in $(seq 40); do
            import -window root -depth 8 "$work/$1-$i.ppm"
            [[ $i -eq 1 ]] || ! cmp -s "$work/$1-$i.ppm" "$work/$1-$((i - 1)).ppm" && break
            sleep 0.05
        done
        shots+=("$work/$1-$i.ppm")
    done
}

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
    # A screenshot is served between two requests of the saver: through the socket a frame
    # is several requests, and a shot can catch it half sent (some notes a step on, others
    # not). Such a set of shots is taken again, at most three times.
    checked=1
    for attempt in 1 2 3; do
        take_shots "$mode"
        "$checker" "$mode" "${shots[@]}" >"$work/check.txt" && checked=0 && break
        echo "# attempt $attempt: $(grep -c '^not ok' "$work/check.txt") checks failed; shots taken again"
    done
    # Shared memory shows in the program's map as a SYSV segment while it is attached.
    if grep -q SYSV "/proc/$saver/maps"; then shared=yes; else shared=no; fi
    kill "$saver"
    wait "$saver"
    if [[ $shared == $([[ $server == shared ]] && echo yes || echo no) ]]; then
        echo "ok - band in shared memory: $shared ($server server)"
    else
        echo "not ok - band in shared memory: $shared ($server server)"
        status=1
    fi
    echo "# stored colour mode: $mode"
    cat "$work/check.txt"
    [[ $checked -eq 0 ]] || status=1
done
exit $status
