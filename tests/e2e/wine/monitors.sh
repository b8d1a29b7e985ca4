#!/usr/bin/env bash
# PrismChorus.scr /s under Wine on two monitors: the notes on the primary one, the other one
# black, and the input rules over both. The X screen is split by RandR's monitor list
# (xrandr --setmonitor); Wine's RandR 1.4 code counts the server's one output, so the prefix
# reads the monitors through Xinerama instead (UseXRandR=N), which the server answers from
# that list. Wine puts the primary monitor at 0,0 and the other one, left of it, at -800,0.
#   monitors.sh SCR HELPER ARTIFACTS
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

# run_saver X Y: "/s" with the pointer at X,Y of the root window (Wine told too, in its own
# coordinates, where the primary's corner is 0,0); its pid in pid, its window in WINDOW.
run_saver() {
  xdotool mousemove "$1" "$2"
  helper cursor-to $(($1 - PX)) "$2" >/dev/null
  wait_until 5000 pointer_at "$1" "$2" || fail "the pointer did not reach $1,$2"
  start_scr /s
  wait_until 15000 saver_window || fail "no saver window appeared"
}

# ---- what the monitors show --------------------------------------------------------------
import -window root "$artifacts/monitors-before.png"
check "the other monitor shows the desktop before the saver" \
    [ "$(max_of "$artifacts/monitors-before.png" $OX $OY $OW $OH)" != 0 ]
run_saver $((PX + 500)) 400
check "the saver's window is the primary monitor's, topmost ($WINDOW)" [ "$WINDOW" = "0 0 $PW $PH topmost" ]
notes_shown() {
  import -window root "$artifacts/monitors.png"
  [ "$(max_of "$artifacts/monitors.png" $PX 304 $PW 160)" != 0 ]
}
check "notes fly in the primary monitor's band" wait_until 5000 notes_shown
check "the other monitor is black" [ "$(max_of "$artifacts/monitors.png" $OX $OY $OW $OH)" = 0 ]
check "the primary monitor is black above and below the band" \
  [ "$(max_of "$artifacts/monitors.png" $PX 0 $PW 304)" = 0 -a "$(max_of "$artifacts/monitors.png" $PX 464 $PW 304)" = 0 ]
check "the cursor is hidden" [ "$(helper cursor)" = hidden ]
stop "$pid"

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
  run_saver "$x" "$y"
  sleep 1
  for step in "${steps[@]:2}"; do
    action=${step%:*} expect=${step##*:}
    # shellcheck disable=SC2086  # the action is xdotool's words
    xdotool $action
    if [ "$expect" = alive ]; then
      sleep 1.5
      running "$pid" || fail "$name: it ended after '$action'"
    else
      expect_exit_0 "$pid" 5000 "$name: '$action' ends it"
    fi
  done
  echo "ok: $name"
done
# Nothing of the saver stays on either monitor once it has ended.
import -window root "$artifacts/monitors-after.png"
check "the desktop shows again on the other monitor afterwards" \
  [ "$(max_of "$artifacts/monitors-after.png" $OX $OY $OW $OH)" != 0 ]
