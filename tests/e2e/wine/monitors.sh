#!/bin/bash
# PrismChorus.scr /s under Wine on two monitors: the notes on the primary one, the other one
# black, and the input rules over both. The X screen is split by RandR's monitor list
# (xrandr --setmonitor); Wine's RandR 1.4 code counts the server's one output, so the prefix
# reads the monitors through Xinerama instead (UseXRandR=N), which the server answers from
# that list. Wine puts the primary monitor at 0,0 and the other one, left of it, at -800,0.
#   monitors.sh SCR HELPER ARTEFACTS
export PRISM_WINE_SCREEN=1824x768x24
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

# On the root window: the primary 1024x768 at 800,0, the other 800x600 at 0,0.
PX=800 PW=1024 PH=768
OX=0 OY=0 OW=800 OH=600
xrandr --setmonitor '*primary' "$PW/300x$PH/200+$PX+0" screen >/dev/null
xrandr --setmonitor other "$OW/300x$OH/200+$OX+$OY" none >/dev/null
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1
# Wine learns the monitors as its processes start: begin again with the new ones.
wineserver -k
wineserver -w
wineserver -p
# A desktop that is not black, for the covers to hide.
xsetroot -solid '#808080'

# max_of PNG X Y W H: the maximum of all channels in that part of a screenshot; 0 is black.
max_of() { convert "$1" -crop "$4x$5+$2+$3" +repage -format '%[max]' info:; }

# run_saver NAME X Y: "/s" with the pointer at X,Y of the root window (Wine told too, in its
# own coordinates, where the primary's corner is 0,0), its pid in pid; 1 when no window came.
run_saver() {
    xdotool mousemove "$2" "$3"
    helper cursor-to $(($2 - PX)) "$3" >/dev/null
    wait_for 5 pointer_at "$2" "$3" || fail "$1: the pointer did not reach $2,$3"
    wine "$SCR" /s >/dev/null 2>&1 &
    pid=$!
    wait_for 15 saver_window && return 0
    fail "$1: no saver window appeared"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return 1
}

# ---- what the monitors show --------------------------------------------------------------
import -window root "$ARTEFACTS/monitors-before.png"
check "the other monitor shows the desktop before the saver" \
    [ "$(max_of "$ARTEFACTS/monitors-before.png" $OX $OY $OW $OH)" != 0 ]
if run_saver "on two monitors" $((PX + 500)) 400; then
    check "the saver's window is the primary monitor's, topmost ($WINDOW)" [ "$WINDOW" = "0 0 $PW $PH topmost" ]
    notes_shown() {
        import -window root "$ARTEFACTS/monitors.png"
        [ "$(max_of "$ARTEFACTS/monitors.png" $PX 304 $PW 160)" != 0 ]
    }
    check "notes fly in the primary monitor's band" wait_for 5 notes_shown
    check "the other monitor is black" [ "$(max_of "$ARTEFACTS/monitors.png" $OX $OY $OW $OH)" = 0 ]
    check "the primary monitor is black above and below the band" \
        [ "$(max_of "$ARTEFACTS/monitors.png" $PX 0 $PW 304)" = 0 -a \
          "$(max_of "$ARTEFACTS/monitors.png" $PX 464 $PW 304)" = 0 ]
    check "the cursor is hidden" [ "$(helper cursor)" = hidden ]
    kill "$pid"; wait "$pid" 2>/dev/null
fi

# ---- input over the other monitor --------------------------------------------------------
# Each case: its name, where the pointer starts (root coordinates), then steps of an xdotool
# command and what must follow it, "alive" (still running 1.5 s later) or "ends" (exit 0).
CASES=(
    "a move from the primary onto the other monitor ends it|1300 400|mousemove 400 300:ends"
    "started over the other monitor, 10 px on both axes keep it, 11 px end it|300 300|mousemove 310 310:alive|mousemove 311 310:ends"
    "a key with the pointer over the other monitor ends it|300 300|key a:ends"
    "a right click on the other monitor does not end it, a left click does|300 300|click 3:alive|click 1:ends"
)
for entry in "${CASES[@]}"; do
    IFS='|' read -r -a steps <<<"$entry"
    name=${steps[0]}
    read -r x y <<<"${steps[1]}"
    run_saver "$name" "$x" "$y" || continue
    sleep 1
    ok=1
    for step in "${steps[@]:2}"; do
        action=${step%:*} expect=${step##*:}
        xdotool $action
        if [[ $expect == alive ]]; then
            sleep 1.5
            kill -0 "$pid" 2>/dev/null || { ok=0; fail "$name: it ended after '$action'"; break; }
        else
            if ! wait_exit "$pid" 5; then
                ok=0; fail "$name: it still runs 5 s after '$action'"; break
            fi
            [[ $EXIT_STATUS -eq 0 ]] || { ok=0; fail "$name: exit code $EXIT_STATUS"; }
        fi
    done
    ((ok)) && pass "$name"
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"; wait "$pid" 2>/dev/null
    fi
done
# Nothing of the saver stays on either monitor once it has ended.
import -window root "$ARTEFACTS/monitors-after.png"
check "the desktop shows again on the other monitor afterwards" \
    [ "$(max_of "$ARTEFACTS/monitors-after.png" $OX $OY $OW $OH)" != 0 ]
finish
