#!/bin/bash
# The Linux program's notes on screen: prism-chorus /s under a private Xvfb at 1024x768,
# once with the stored colour mode 0 and once with 1, checked by notes_check. The server is
#   shared   an ordinary one: the band lives in memory shared with it (MIT-SHM);
#   plain    one without the MIT-SHM extension: the pixels go through the socket;
#   refused  one in an IPC namespace of its own: it offers MIT-SHM and then cannot attach
#            our memory, as a server on another machine does.
#   notes_x11.sh PRISM_CHORUS NOTES_CHECK [shared|plain|refused]
set -uo pipefail
PRISM=$1 checker=$2 server=${3:-shared}
prism_log=/dev/stderr
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/shots.sh"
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

status=0
for mode in fixed cycling; do
    export XDG_CONFIG_HOME=$work/config-$mode
    if [[ $mode == cycling ]]; then
        mkdir -p "$XDG_CONFIG_HOME/prism-chorus"
        printf '[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=sz:1\n' \
            >"$XDG_CONFIG_HOME/prism-chorus/settings.ini"
    fi
    start_prism /s
    saver=$prism
    # Every note is on the screen after 6 s (119 frames a flight at 20 frames a second).
    sleep 6
    checked=0
    check_shots "$mode" "$work" "$checker" || checked=1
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
