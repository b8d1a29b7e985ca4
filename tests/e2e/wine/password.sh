#!/usr/bin/env bash
# PrismChorus.scr /a under Wine: a message box and nothing else.
#   password.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

start_scr /a
wait_until 15000 message_box || fail "no message box captioned \"Prism Chorus\" appeared"
echo "ok: a message box captioned \"Prism Chorus\" appears"
check "it says \"Password not supported\"" grep -qx 'Static: Password not supported' <<<"$TEXTS"
check "it has one button, OK" [ "$(grep -c '^Button: ' <<<"$TEXTS")" = 1 -a -n "$(grep -x 'Button: OK' <<<"$TEXTS")" ]
sleep 0.5
check "no saver window is made" [ -z "$(helper saver-window)" ]
import -window root "$artifacts/password.png"
helper dismiss "Prism Chorus" || fail "the box could not be dismissed"
expect_exit_0 "$pid" 5000 "the run ends once the box is dismissed"
