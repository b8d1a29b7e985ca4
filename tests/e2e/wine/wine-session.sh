# Sourced by the Wine end-to-end scripts: a private X display (tests/e2e/lib.sh) and a fresh
# Wine prefix for one script, cleaned up on exit, the ok/not-ok bookkeeping of its cases, and
# what the scripts look at: the registry, the helper's views of the windows, screenshots.
#   prism_wine_session SCR HELPER ARTEFACTS   (skips with 77 when SCR has not been built)
# A scaled screen, set before the call (a 4K screen at 200 %: 3840x2160x24 and 192):
#   PRISM_WINE_SCREEN   the X screen, WIDTHxHEIGHTxDEPTH (1024x768x24)
#   PRISM_WINE_DPI      the prefix's pixels per inch (96)
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

PRISM_PASSED=0
PRISM_FAILED=0

pass() { echo "ok - $*"; PRISM_PASSED=$((PRISM_PASSED + 1)); }
fail() { echo "not ok - $*"; PRISM_FAILED=$((PRISM_FAILED + 1)); }
check() {  # check NAME COMMAND...: passes when the command succeeds
    local name=$1; shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
finish() {
    echo "$PRISM_PASSED passed, $PRISM_FAILED failed"
    [[ $PRISM_FAILED -eq 0 ]]
    exit
}

prism_cleanup() {
    # Our own prefix's server and its processes, then our own X server.
    [[ -n ${WINEPREFIX:-} && -d ${WINEPREFIX:-/nonexistent} ]] && wineserver -k >/dev/null 2>&1
    [[ -n ${xvfb:-} ]] && stop "$xvfb"
    [[ -n ${PRISM_WORK:-} ]] && rm -rf "$PRISM_WORK"
    return 0
}

prism_wine_session() {
    SCR=$1 HELPER=$2 ARTEFACTS=$3
    if [[ ! -f $SCR ]]; then
        echo "skipped: $SCR has not been built (build the win-x64 preset first)"
        exit 77
    fi
    need_tools wine wineboot wineserver winepath Xvfb xdotool import convert compare
    [[ -f $HELPER ]] || { echo "not ok - the helper $HELPER has not been built"; exit 1; }
    mkdir -p "$ARTEFACTS"
    PRISM_WORK=$(mktemp -d)
    work=$PRISM_WORK started=()
    trap prism_cleanup EXIT
    SCREEN=${PRISM_WINE_SCREEN:-1024x768x24}
    start_xvfb "$SCREEN"
    SHOT=$PRISM_WORK/root.png

    export WINEPREFIX=$PRISM_WORK/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    # One persistent server for the whole script, started first: nothing waits for a server
    # to wind down, every start is quicker, and Wine keeps what it learnt about the pointer.
    wineserver -p
    wineboot -i >/dev/null 2>&1
    # No window manager runs here: Wine must not wait for one (it waits 2 s for a full-screen
    # window to be withdrawn).
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # The user's scaling, where the display settings keep it; read by each program as it starts.
    if [[ ${PRISM_WINE_DPI:-96} != 96 ]]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$PRISM_WINE_DPI" /f >/dev/null 2>&1
    fi
    SCR_WIN=$(winepath -w "$SCR")
}

helper() { wine "$HELPER" "$@" 2>/dev/null | tr -d '\r'; }

# ---- what the scripts look at --------------------------------------------------------------

# The program's key and its section in the registry.
KEY='HKCU\Software\Brightloom'
SECTION='HKCU\Software\Brightloom\PrismChorus'
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
key_missing() { ! key_exists "$1"; }

# What the helper sees, true once it is there: the saver's window (WINDOW), our message box
# (its texts in TEXTS), the settings dialog (DIALOG).
saver_window() { WINDOW=$(helper saver-window) && [[ -n $WINDOW ]]; }
message_box() { TEXTS=$(helper message-box "Prism Chorus") && [[ -n $TEXTS ]]; }
dialog_shown() { DIALOG=$(helper settings-window) && [[ -n $DIALOG ]]; }

# rows_max PNG FIRST LAST: the maximum of all channels in those rows of a screenshot; 0 means
# black.
rows_max() { convert "$1" -crop "${SCREEN%%x*}x$(($3 - $2 + 1))+0+$2" +repage -format '%[max]' info:; }

# snapshot NAME: the screen in SHOT, the dialog's window (as DIALOG places it) in ARTEFACTS/NAME.
snapshot() {
    import -window root "$SHOT"
    local geometry
    geometry=$(sed -n 's/^window \([0-9-]*\),\([0-9-]*\) \([0-9]*x[0-9]*\)$/\3+\1+\2/p' <<<"$DIALOG")
    convert "$SHOT" -crop "$geometry" +repage "$ARTEFACTS/$1"
}

# start_saver NAME [SECONDS]: runs "/s" with the cursor at 500,400, its pid in pid, and waits
# (15 s) for its window. When none shows, fails NAME, ends the run and returns 1.
start_saver() {
    # The saver takes the pointer's position as it starts, so X and Wine must both have it
    # at 500,400 first: Wine skips a warp to where it believes the pointer already is (after
    # an xdotool move that no Wine window saw), so X's pointer is moved too.
    xdotool mousemove 500 400
    helper cursor-to 500 400 >/dev/null
    wait_for 5 pointer_at 500 400 || fail "$1: the pointer did not reach 500,400"
    wine "$SCR" /s >/dev/null 2>&1 &
    pid=$!
    wait_for "${2:-15}" saver_window && return 0
    fail "$1: no saver window appeared"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return 1
}

# check_ends PID NAME: the process ends within 5 s, with 0; one still running is ended.
check_ends() {
    if wait_exit "$1" 5; then
        check "$2 (exit code $EXIT_STATUS)" [ "$EXIT_STATUS" -eq 0 ]
    else
        fail "$2 (still running 5 s later)"
        kill "$1" 2>/dev/null; wait "$1" 2>/dev/null
    fi
}

# wait_for SECONDS COMMAND...: retries the command every 0.2 s until it succeeds.
pointer_at() { [ "$(xdotool getmouselocation 2>/dev/null | awk '{print $1, $2}')" = "x:$1 y:$2" ]; }

wait_for() {
    local tries=$(($1 * 5)); shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# wait_exit PID SECONDS: 0 when the process ended in time (its status in EXIT_STATUS).
wait_exit() {
    local pid=$1 tries=$(($2 * 10))
    while ((tries-- > 0)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            EXIT_STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}
