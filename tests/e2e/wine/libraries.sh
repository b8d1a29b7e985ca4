#!/usr/bin/env bash
# A .scr lies in a Downloads folder beside DLLs named as system DLLs it uses (shcore.dll,
# uxtheme.dll): the planted ones must never load, in "/s", "/p" and "/c", the link clicked
# included. Each planted DLL marks every process that loads it (prism-planted.dll).
#   libraries.sh SCR HELPER ARTIFACTS   (the planted DLL beside HELPER)
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

planted=$(dirname "$HELPER")/prism-planted.dll
[ -f "$planted" ] || fail "the planted DLL $planted has not been built"
downloads=$work/Downloads
mkdir -p "$downloads"
cp "$SCR" "$downloads/PrismChorus.scr"
SCR=$downloads/PrismChorus.scr
for name in shcore uxtheme; do cp "$planted" "$downloads/$name.dll"; done
# Windows looks in the program's folder first for a DLL that is not one of its known DLLs;
# Wine prefers its own built-in copies of these two unless told to take a DLL file first.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;shcore,uxtheme=n,b"
stand_in_browser "$work/browser.txt"

no_planted_load() {  # what: no planted DLL has marked a process
  local mark found=0
  for mark in "$downloads"/*.loaded; do
    [ -e "$mark" ] || continue
    echo "# $(basename "$mark" .loaded) was loaded by: $(tr '\n' ' ' <"$mark")" >&2
    found=1
  done
  [ "$found" = 0 ]
}

start_saver
sleep 1
xdotool key a
expect_exit_0 "$pid" 5000 "/s ends on a key"
check "/s loads no planted DLL" no_planted_load

helper_cases preview-once "$(winepath -w "$SCR")" 2000
check "/p loads no planted DLL" no_planted_load

start_dialog /c
click $LINK
wait_until 10000 test -s "$work/browser.txt" || fail "the link started no browser"
click $CANCEL
expect_exit_0 "$pid" 5000 "/c ends on cancel"
check "/c, the link clicked, loads no planted DLL" no_planted_load
