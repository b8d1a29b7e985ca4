#!/usr/bin/env bash
# PrismChorus.scr /s under Wine: the full-screen window and the input that ends it.
#   saver.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

# ---- the window, the first time ------------------------------------------------------------

start_saver
sleep 1
check "the window lies at 0,0, is 1024x768 and topmost ($WINDOW)" [ "$WINDOW" = "0 0 1024 768 topmost" ]
check "the cursor is hidden over it" [ "$(helper cursor)" = hidden ]
import -window root "$artifacts/saver.png"
above=$(rows_max "$artifacts/saver.png" 0 303)
below=$(rows_max "$artifacts/saver.png" 464 767)
check "the screen is black above row 304 and below row 463 (maxima $above, $below)" [ "$above" = 0 -a "$below" = 0 ]
band=$(rows_max "$artifacts/saver.png" 304 463)
sleep 0.5
import -window root "$artifacts/saver-later.png"
check "notes are drawn in the band (maximum $band)" [ "$band" != 0 ]
moved=$(differing_pixels "$artifacts/saver.png" "$artifacts/saver-later.png") || fail "the two shots could not be compared"
check "and they move ($moved pixels differ)" [ "$moved" != 0 ]
check "the window shown under a still cursor keeps running" running "$pid"
stop "$pid"

# ---- the input that ends it ------------------------------------------------------------------

# Each case is a run of "/s" with the cursor at 500,400: its name, then steps of an xdotool
# command and what must follow it, "alive" (still running 1.5 s later) or "ends" (exits with 0).
CASES=(
  "a still cursor and 10 px on both axes keep it, 11 px on one axis ends it|mousemove 510 410:alive|mousemove 511 410:ends"
  "11 px upwards ends it|mousemove 500 389:ends"
  "a left click ends it|click 1:ends"
  "a right click does not end it, a key does|click 3:alive|key a:ends"
  "a plain Tab does not end it, Escape does|key Tab:alive|key Escape:ends"
  "Shift alone ends it|key Shift_L:ends"
)
for entry in "${CASES[@]}"; do
  IFS='|' read -r -a steps <<<"$entry"
  name=${steps[0]}
  start_saver
  sleep 1
  for step in "${steps[@]:1}"; do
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
  check "$name: the cursor is visible again afterwards" [ "$(helper cursor)" = showing ]
done
