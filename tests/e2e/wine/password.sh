#!/bin/bash
# PrismChorus.scr /a under Wine: a message box and nothing else.
#   password.sh SCR HELPER ARTEFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

wine "$SCR" /a >/dev/null 2>&1 &
pid=$!
if wait_for 15 message_box; then
    pass "a message box captioned \"Prism Chorus\" appears"
    check "it says \"Password not supported\"" grep -qx 'Static: Password not supported' <<<"$TEXTS"
    check "it has one button, OK" [ "$(grep -c '^Button: ' <<<"$TEXTS")" = 1 -a -n "$(grep -x 'Button: OK' <<<"$TEXTS")" ]
    sleep 0.5
    check "no saver window is made" [ -z "$(helper saver-window)" ]
    import -window root "$ARTEFACTS/password.png"
    helper dismiss "Prism Chorus"
else
    fail "a message box captioned \"Prism Chorus\" appears"
fi
check_ends "$pid" "the run ends with 0 once it is dismissed"
finish
