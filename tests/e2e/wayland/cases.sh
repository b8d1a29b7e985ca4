#!/usr/bin/env bash
# One end-to-end case of the Linux program on Wayland, named by $1: it starts a headless sway of
# its own (weston for the case without layer shell), runs the real prism-chorus ($PRISM) as that
# compositor's user, drives it with wtype and our virtual pointer ($POINTER_HELPER) and checks
# it with grim screenshots. Everything started here is ended on the way out, also on failure.
# Screenshots are kept in $ARTIFACTS for a person to look at. A case skips (77) only where the
# machine lacks a tool it needs.
set -euo pipefail

: "${PRISM:?PRISM must name the prism-chorus binary}"
case_name=${1:?which case}
artifacts=${ARTIFACTS:-}
artifact_prefix=$case_name-
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../lib.sh"
source "$here/sway.sh"

fail() {
  echo "FAIL [$case_name]: $*" >&2
  local log
  for log in "$work"/prism*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; tail -n 30 "$log" >&2; }
  done
  exit 1
}

# What a case needs that the machine may lack: a skip, said plainly, never a silent pass.
needs() {  # tool...
  local missing
  missing=$( (need_tools "$@") 2>&1) || { echo "SKIP: $missing"; exit 77; }
}
needs_pointer_helper() {
  [ -n "${POINTER_HELPER:-}" ] && [ -x "$POINTER_HELPER" ] ||
    { echo "SKIP: the pointer helper was not built (libwayland-dev and wayland-scanner are missing)"; exit 77; }
  pointer_helper=$(stage "$POINTER_HELPER")
}
if [ "$case_name" = weston_fallback ]; then needs weston; else needs sway swaymsg grim wtype foot jq; fi
[ "$case_name" != harness ] || needs weston-simple-shm
needs convert identify setpriv

# Under /tmp, which every user may pass through: the compositor's user must reach it.
work=$(mktemp -d /tmp/prism-e2e-wl.XXXXXX)
started=()
trap session_end EXIT
session_begin
prism=$(stage "$PRISM")

# Starts prism-chorus with the given arguments as the session's user; its pid goes to $saver.
# Environment words (NAME=VALUE) may come first. Each run logs to a file of its own.
runs=0
start_prism() {
  local settings=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do settings+=("$1"); shift; done
  runs=$((runs + 1))
  start_as_user "prism-$runs" "${settings[@]}" "$prism" "$@"
  saver=$last_pid
}

# ---- what the screen shows ------------------------------------------------------------------

# The band of a full-screen output: 160 rows at scale 1, scaled with the output, centred.
band_of() {  # height scale -> "top bottom"
  local band=$((160 * $2))
  echo "$((($1 - band) / 2)) $((($1 + band) / 2 - 1))"
}

# An output the saver has covered: black everywhere but its band; with notes in the band when
# asked. Returns 1 rather than failing, for waits.
covered() {  # output [with-notes]
  local shot width height top bottom
  shot=$(as_user grim -o "$1" - 2>/dev/null >"$work/poll.png" && echo "$work/poll.png") || return 1
  read -r width height < <(image_size "$shot")
  read -r top bottom < <(band_of "$height" "${scale:-1}")
  [ "$(colours_in "$shot" 0 0 "$width" "$top")" = '#000000' ] || return 1
  [ "$(colours_in "$shot" 0 $((bottom + 1)) "$width" $((height - bottom - 1)))" = '#000000' ] || return 1
  [ -z "${2:-}" ] || [ "$(colours_in "$shot" 0 "$top" "$width" $((bottom - top + 1)) | wc -l)" -gt 1 ]
}

# Waits until the saver shows its notes on an output, then checks one screenshot of it as a
# person would see it: notes inside the band, black everywhere else.
expect_notes_on() {  # output shot-name
  wait_until 8000 covered "$1" with-notes || fail "no notes on a black $1 within 8 s"
  local shot width height top bottom lit
  shot=$(output_shot "$2" "$1")
  read -r width height < <(image_size "$shot")
  read -r top bottom < <(band_of "$height" "${scale:-1}")
  only_colour '#000000' "$shot" 0 0 "$width" "$top"
  only_colour '#000000' "$shot" 0 $((bottom + 1)) "$width" $((height - bottom - 1))
  lit=$(lit_rows "$shot")
  [ -n "$lit" ] || fail "$1 shows no notes"
  echo "ok: notes on $1 in rows ${lit/ /-}, inside the band $top-$bottom; the rest is black"
}

expect_black() {  # output shot-name
  wait_until 5000 output_shows "$1" '#000000' || fail "$1 is not all black"
  local shot
  shot=$(output_shot "$2" "$1")
  only_colour '#000000' "$shot" 0 0 $(image_size "$shot")
  echo "ok: $1 is all black"
}

start_saver() {  # [prism arguments]: a full-screen run, waited for until it covers HEADLESS-1
  start_prism /s "$@"
  wait_until 8000 covered HEADLESS-1 || fail "the saver did not cover HEADLESS-1 within 8 s"
}

expect_running() {  # pid what
  running "$1" || fail "$2: the saver ended"
  echo "ok: $2: the saver runs on"
}

end_with_sigterm() {
  kill -TERM "$saver"
  expect_exit_0 "$saver" 3000 "saver after SIGTERM"
}

# ---- the harness itself, with real clients ---------------------------------------------------

# What every other case stands on, shown with clients that are not ours: a terminal appears in
# screenshots, keys from wtype reach it, the pointer helper's moves and clicks reach it, and
# the swaylock-plugin stand-in relays a whole client session, descriptors and all, without
# the seat.
case_harness() {
  needs_pointer_helper
  : "${PLUGIN_HOST:?PLUGIN_HOST must name the swaylock-plugin stand-in}"
  local host
  host=$(stage "$PLUGIN_HOST")
  sway_start
  start_terminal WAYLAND_DEBUG=1
  output_shot terminal HEADLESS-1 >/dev/null
  type_keys hi
  wait_until 3000 eval '[ "$(typed)" = hi ]' || fail "wtype's keys did not reach the terminal: '$(typed)'"
  echo "ok: wtype's keys reach the terminal"

  # foot's protocol log shows what its pointer got: an enter where the pointer first showed,
  # a motion 10 px right and 5 down from there, and a left press and release.
  pointer move 1 1 pause 100 move 10 5 button left
  local enter motion
  enter=$(grep -o 'wl_pointer@[0-9]*\.enter([^)]*)' "$work/foot.log" | tail -n 1)
  motion=$(grep -o 'wl_pointer@[0-9]*\.motion([^)]*)' "$work/foot.log" | tail -n 1)
  [ -n "$enter" ] && [ -n "$motion" ] || fail "the terminal saw no pointer enter and motion"
  local ex ey mx my
  read -r ex ey < <(sed 's/.*, \([0-9.]*\), \([0-9.]*\))/\1 \2/' <<<"$enter")
  read -r mx my < <(sed 's/.*, \([0-9.]*\), \([0-9.]*\))/\1 \2/' <<<"$motion")
  [ "$(awk -v a="$ex" -v b="$ey" -v c="$mx" -v d="$my" 'BEGIN {print c - a, d - b}')" = "10 5" ] ||
    fail "the pointer went from $ex,$ey to $mx,$my, not 10 right and 5 down"
  grep -q 'wl_pointer@[0-9]*\.button([0-9]*, [0-9]*, 272, 1)' "$work/foot.log" &&
    grep -q 'wl_pointer@[0-9]*\.button([0-9]*, [0-9]*, 272, 0)' "$work/foot.log" ||
    fail "the terminal saw no left press and release"
  echo "ok: the pointer helper's moves and clicks reach a client ($enter, then $motion)"

  # A whole session of weston's shared-memory demo through the stand-in: it maps (its buffers
  # go as descriptors), it is never shown the seat, and closing its connection ends it.
  start_as_user relayed "$host" "WAYLAND_DEBUG=1 exec weston-simple-shm"
  local host_pid=$last_pid
  relayed_mapped() {
    as_user swaymsg -t get_tree -r | jq -e '[.. | objects | select(.name? == "simple-shm")] | length == 1' >/dev/null
  }
  wait_until 5000 relayed_mapped || fail "the relayed client did not map: $(tail -n 5 "$work/relayed.log")"
  grep -q 'wl_registry@[0-9]*\.global([0-9]*, "wl_compositor"' "$work/relayed.log" ||
    fail "the relayed client's log shows no globals"
  if grep -q 'wl_registry@[0-9]*\.global([0-9]*, "wl_seat"' "$work/relayed.log"; then
    fail "the relayed client was shown a wl_seat"
  fi
  kill -TERM "$host_pid"
  wait "$host_pid" || true
  grep -v '^\[' "$work/relayed.log" >"$work/host.out"
  cat "$work/host.out"
  grep -qx 'seats_dropped [1-9][0-9]*' "$work/host.out" || fail "the stand-in dropped no wl_seat global"
  grep -qx 'registry_ms [0-9]*' "$work/host.out" || fail "the stand-in saw no registry"
  grep -qx 'first_commit_ms [0-9]*' "$work/host.out" || fail "the stand-in saw no commit"
  grep -q '^exit_after_close_ms [0-9]' "$work/host.out" || fail "the relayed client outlived its connection"
  echo "ok: the stand-in relays a client without the seat, and its close ends it"
}

# ---- the cases ------------------------------------------------------------------------------

declare -F "case_$case_name" >/dev/null || fail "no case named $case_name"
"case_$case_name"
echo "passed: $case_name"
