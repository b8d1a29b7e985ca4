#!/bin/bash
# PrismChorus.scr /a under Wine: a message box and nothing else.
#   password.sh SCR HELPER ARTEFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

message_box() { TEXTS=$(helper message-box "Prism Chorus") && [[ -n $TEXTS ]]; }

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
if wait_exit "$pid" 5; then
    check "the run ends with 0 once it is dismissed" [ "$EXIT_STATUS" -eq 0 ]
else
    fail "the run ends with 0 once it is dismissed"
    kill "$pid"; wait "$pid" 2>/dev/null
fi
finish
