#!/usr/bin/env bash
# The x64 .scr's notes on screen under Wine: /s at 1024x768, once with the stored colour mode
# 0 and once with 1 (set with wine reg), checked by notes_check.
#   notes_wine.sh SCR HELPER ARTIFACTS NOTES_CHECK
source "$(dirname "$0")/../wine/wine-session.sh"
source "$(dirname "$0")/shots.sh"
checker=$4
prism_wine_session "$1" "$2" "$3"

for mode in fixed cycling; do
  if [ "$mode" = cycling ]; then
    store REG_SZ 1
  else
    wine reg delete "$SECTION" /v Color /f >/dev/null 2>&1 || true
  fi
  start_scr /s
  # Every note is on the screen 6 s after the first frame; Wine takes a while to start.
  sleep 9
  shots_ok=1
  check_shots "$mode" "$work" "$checker" || shots_ok=0  # the failed checks are listed below
  cp "$work/$mode-1.ppm" "$artifacts/notes-$mode.ppm"
  echo "# stored colour mode: $mode"
  sed -e 's/^ok - /ok: /' -e 's/^not ok - /not ok: /' "$work/check.txt"
  [ "$shots_ok" = 1 ] || fail "$mode: the checks above"
  xdotool key Escape
  expect_exit_0 "$pid" 5000 "$mode: the saver ends on a key"
done
