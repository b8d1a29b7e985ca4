#!/usr/bin/env bash
# A host that resizes its window as the saver starts in it (MATE's full-screen preview grows
# its window just after starting the saver): the saver must end up with the host's final size.
#   at_watch        the host resizes the moment the saver watches its window
#   between_reads   the resize falls right after the saver's first reading of the size, before
#                   its next request (resize_between_reads, preloaded)
# Each runs three times under an Xvfb of its own. KEEP=1 keeps the folder for a look.
set -euo pipefail

: "${PRISM:?PRISM must name the program}"
: "${RESIZING_HOST:?RESIZING_HOST must name the resizing host}"
: "${RESIZE_SHIM:?RESIZE_SHIM must name the preloaded resize}"
case_name=${1:?which case: at_watch or between_reads}
artifacts=${ARTIFACTS:-}
artifact_prefix=host-resize-$case_name-
source "$(dirname "$0")/../lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/prism-resize.XXXXXX")
started=()
trap end_session EXIT


need_tools Xvfb xwininfo import convert
start_xvfb 1280x720x24

child_size_is() { [ "$(children_of "$1" | cut -d' ' -f2)" = "$2+0+0" ]; }  # window WxH: its one child
band_lit_right() {  # the band's rows, right of where the first size ended
  local shot="$work/poll.png"
  import -window root "$shot"
  colours_in "$shot" 500 263 780 160 | grep -qv '^#000000$'
}

# The host starts 497x686 and ends 1280x686: the saver's window and its band must span all of it.
for round in 1 2 3; do
  : >"$work/host.out"
  if [ "$case_name" = between_reads ]; then
    # The sanitizers' runtime wants to be the first library; the preload comes before it here.
    "$RESIZING_HOST" 497x686 497x686 env ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
      LD_PRELOAD="$RESIZE_SHIM" PRISM_RESIZE_TO=1280x686 "$PRISM" >"$work/host.out" 2>>"$work/saver.log" &
  else
    "$RESIZING_HOST" 497x686 1280x686 "$PRISM" >"$work/host.out" 2>>"$work/saver.log" &
  fi
  host_pid=$!
  started+=("$host_pid")
  wait_until 10000 grep -q ' ' "$work/host.out" || fail "round $round: the host did not start the saver"
  read -r window saver <"$work/host.out"
  if [ "$case_name" = between_reads ]; then
    wait_until 5000 grep -q "resized to 1280x686" "$work/saver.log" || fail "round $round: the resize was not made"
  fi
  wait_until 5000 child_size_is "$window" 1280x686 \
    || fail "round $round: the saver's window is $(children_of "$window" | tr '\n' ' ')in the 1280x686 host"
  wait_until 8000 band_lit_right || fail "round $round: no notes right of column 497"
  shot=$(screenshot "round-$round")
  colours_in "$shot" 0 0 1280 686 | grep -qx '#404040' && fail "round $round: the host's window shows beside the saver's"
  echo "ok: round $round: the saver fills the resized 1280x686 host, notes across all of it"
  kill -TERM "$saver"
  wait_until 3000 not_running "$saver" || fail "round $round: the saver did not end on SIGTERM"
  stop "$host_pid"
done
echo "passed: host_resize $case_name"
