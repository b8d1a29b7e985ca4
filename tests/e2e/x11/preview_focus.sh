#!/usr/bin/env bash
# The Windows-style preview (/p WINDOW) on X11 never takes the keyboard from its host: a host
# window with the focus keeps it once the preview draws inside it, and a key typed then
# reaches the host, with the pointer away from it and with the pointer over the preview.
# Runs the real prism-chorus ($PRISM) in a host ($HOST, which records its keys) on an Xvfb of
# its own.
set -euo pipefail

: "${PRISM:?PRISM must name the prism-chorus binary}"
: "${HOST:?HOST must name the preview host helper}"

source "$(dirname "$0")/../lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-e2e.XXXXXX")
export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
started=()
host_log=$work/host.log
trap end_session EXIT

fail() {
  echo "FAIL [preview_focus]: $*" >&2
  [ -s "$work/prism.log" ] && { echo "--- prism-chorus output:" >&2; cat "$work/prism.log" >&2; }
  exit 1
}

need_tools Xvfb xdotool xwininfo
start_xvfb

start_host --record-keys || fail "the host window did not start"
xdotool windowfocus --sync "$host"
focused_window() { printf '%d' "$(xdotool getwindowfocus)"; }
[ "$(focused_window)" = "$host" ] || fail "the host did not get the focus before the preview"

"$PRISM" /p "$host" >>"$work/prism.log" 2>&1 &
prism=$!
started+=("$prism")
wait_until 5000 has_child "$host" || fail "no preview window inside the host"
sleep 1  # shown, and drawing its first frames
running "$prism" || fail "the preview ended by itself"
[ "$(focused_window)" = "$host" ] || fail "the focus moved from the host $host to $(focused_window)"
echo "ok: the host keeps the focus once the preview runs"

# Where the pointer is when the key is typed: beside the host, and over the preview, which
# covers the host's window (X hands a key to the window under the pointer first when that
# lies inside the focused one).
keys_reached() { [ "$(grep -c "^key $1\$" "$host_log")" = "$2" ]; }
count=0
for place in "600 600:away from the host" "150 120:over the preview"; do
  xdotool mousemove --sync ${place%%:*}
  xdotool key k
  count=$((count + 1))
  wait_until 2000 keys_reached k "$count" || fail "a key typed with the pointer ${place#*:} did not reach the host"
  echo "ok: a key typed with the pointer ${place#*:} reaches the host"
done
running "$prism" || fail "the keys ended the preview"
kill -TERM "$prism"
expect_exit_0 "$prism" 3000 "preview after SIGTERM"
