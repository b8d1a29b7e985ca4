#!/usr/bin/env bash
# The link of the real settings dialog on X11: a click starts xdg-open with the home-page
# address alone (no "URL:" before it), as one argument, once; the dialog reaps it when it
# ends (no zombie left) and stays open. A stand-in xdg-open, first on PATH, records what it
# was given. Runs the real prism-chorus ($PRISM) on an Xvfb of its own.
#   PRISM_HOME_PAGE   the address the program was built with (the build's default)
set -euo pipefail

: "${PRISM:?PRISM must name the prism-chorus binary}"
home_page=${PRISM_HOME_PAGE:-https://www.example.com/prism-chorus}

source "$(dirname "$0")/../lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-e2e.XXXXXX")
export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
started=()
trap end_session EXIT

fail() {
  echo "FAIL [link_opener]: $*" >&2
  [ -s "$work/prism.log" ] && { echo "--- prism-chorus output:" >&2; cat "$work/prism.log" >&2; }
  exit 1
}

need_tools Xvfb xdotool xwininfo
start_xvfb

record=$work/xdg-open.txt
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
# What xdg-open was given: the number of arguments, then each on a line of its own.
{ echo "\$#"; for argument in "\$@"; do echo "\$argument"; done; } >>"$record"
STANDIN
chmod +x "$work/bin/xdg-open"

PATH=$work/bin:$PATH "$PRISM" /c >>"$work/prism.log" 2>&1 &
prism=$!
started+=("$prism")
dialog_window() { dialog=$(xdotool search --onlyvisible --pid "$prism" 2>/dev/null | head -n 1) && [ -n "$dialog" ]; }
wait_until 5000 dialog_window || fail "no dialog appeared"
read -r dx dy _ _ < <(geometry "$dialog")
sleep 0.3

# The link's text, in the dialog's client area.
xdotool mousemove $((dx + 60)) $((dy + 165)) click 1
wait_until 5000 test -s "$record" || fail "a click on the link started no xdg-open"
sleep 1  # a second start, were there one
expected=$(printf '1\n%s\n' "$home_page/")
[ "$(cat "$record")" = "$expected" ] ||
  fail "xdg-open was given $(tr '\n' '|' <"$record"), not the one argument $home_page/"
echo "ok: xdg-open is given '$home_page/' alone, as one argument, once"

no_zombie() { ! ps -o stat= --ppid "$prism" | grep -q '^Z'; }
wait_until 3000 no_zombie || fail "the ended xdg-open is left a zombie of the dialog"
echo "ok: the dialog reaps the ended xdg-open"
running "$prism" || fail "the dialog ended after the click"
xdotool mousemove $((dx + 177)) $((dy + 196)) click 1  # cancel
expect_exit_0 "$prism" 3000 "the dialog after cancel"
