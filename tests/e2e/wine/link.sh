#!/usr/bin/env bash
# The link of PrismChorus.scr's settings dialog under Wine: a click asks the shell to open
# "URL:", the home-page address and a closing "/", as one piece of text, once; the shell's
# answer is not the dialog's business (no box), and the dialog stays open. A stand-in browser
# records what the shell was asked for.
#   link.sh SCR HELPER ARTIFACTS
#   PRISM_HOME_PAGE   the address the .scr was built with (the build's default)
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

home_page=${PRISM_HOME_PAGE:-https://www.example.com/prism-chorus}
record=$work/browser.txt
stand_in_browser "$record"

start_dialog /c
click $LINK
wait_until 10000 test -s "$record" || fail "a click on the link started no browser"
sleep 1  # a second start, were there one
# The address begins with "URL:", so the shell takes that as its scheme.
expected=$(printf '%s\n' URL "URL:$home_page/")
check "the shell is asked for 'URL:$home_page/', once, as one argument ($(tr '\n' '|' <"$record"))" \
  [ "$(cat "$record")" = "$expected" ]
check "no box follows the click" no_message_box
check "the dialog stays open" running "$pid"
click $CANCEL
expect_exit_0 "$pid" 5000 "the dialog ends on cancel"
