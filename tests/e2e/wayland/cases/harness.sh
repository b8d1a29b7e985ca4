# Sourced by ../cases.sh: the harness itself, shown with clients that are not ours.

# What every other case stands on, shown with clients that are not ours: a terminal appears in
# screenshots, keys from wtype reach it, the pointer helper's moves and clicks reach it, and
# the swaylock-plugin stand-in relays a whole client session, descriptors and all, without
# the seat.
case_harness() {
  needs_pointer_helper
  needs_keyboard_helper
  : "${PLUGIN_HOST:?PLUGIN_HOST must name the swaylock-plugin stand-in}"
  local host
  host=$(stage "$PLUGIN_HOST")
  sway_start
  start_terminal WAYLAND_DEBUG=1
  output_shot terminal HEADLESS-1 >/dev/null
  type_keys hi
  wait_until 3000 eval '[ "$(typed)" = hi ]' || fail "wtype's keys did not reach the terminal: '$(typed)'"
  echo "ok: wtype's keys reach the terminal"
  as_user "$keyboard_helper" key a key tab key z || fail "keyboard_helper failed"
  local expected
  expected=$(printf 'hia\tz')
  wait_until 3000 eval '[ "$(typed)" = "$expected" ]' ||
    fail "the keyboard helper's keys reached the terminal as '$(typed)'"
  echo "ok: the keyboard helper's keys reach the terminal as a US keyboard types them"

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
