# Sourced by the Wine end-to-end scripts: a private X display and a fresh Wine prefix for one
# script, cleaned up on exit, and the ok/not-ok bookkeeping of its cases.
#   prism_wine_session SCR HELPER ARTEFACTS   (skips with 77 when SCR has not been built)
# A scaled screen, set before the call (a 4K screen at 200 %: 3840x2160x24 and 192):
#   PRISM_WINE_SCREEN   the X screen, WIDTHxHEIGHTxDEPTH (1024x768x24)
#   PRISM_WINE_DPI      the prefix's pixels per inch (96)
set -uo pipefail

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
    [[ -n ${PRISM_XVFB_PID:-} ]] && kill "$PRISM_XVFB_PID" 2>/dev/null && wait "$PRISM_XVFB_PID" 2>/dev/null
    [[ -n ${PRISM_WORK:-} ]] && rm -rf "$PRISM_WORK"
    return 0
}

prism_wine_session() {
    SCR=$1 HELPER=$2 ARTEFACTS=$3
    if [[ ! -f $SCR ]]; then
        echo "skipped: $SCR has not been built (build the win-x64 preset first)"
        exit 77
    fi
    local tool
    for tool in wine wineboot wineserver winepath Xvfb xdotool import convert compare; do
        command -v "$tool" >/dev/null || { echo "not ok - $tool is not installed"; exit 1; }
    done
    [[ -f $HELPER ]] || { echo "not ok - the helper $HELPER has not been built"; exit 1; }
    mkdir -p "$ARTEFACTS"
    PRISM_WORK=$(mktemp -d)
    trap prism_cleanup EXIT

    # A display nobody else uses: Xvfb picks a free number and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 "${PRISM_WINE_SCREEN:-1024x768x24}" -nolisten tcp 3>"$PRISM_WORK/display" 2>/dev/null &
    PRISM_XVFB_PID=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [[ -s $PRISM_WORK/display ]] && break
        sleep 0.1
    done
    [[ -s $PRISM_WORK/display ]] || { echo "not ok - Xvfb did not start"; exit 1; }
    export DISPLAY=:$(head -n1 "$PRISM_WORK/display")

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

# wait_for SECONDS COMMAND...: retries the command every 0.2 s until it succeeds.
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
