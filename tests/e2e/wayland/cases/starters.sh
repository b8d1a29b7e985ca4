# Sourced by ../cases.sh: what starts the saver on Wayland (swayidle, a swaylock-plugin-like
# host).

# swayidle starts the saver after its timeout. Without -w (the README's line) a later timeout,
# a screen lock, still comes while the saver runs; with -w swayidle waits for the saver to end
# first, so the lock is held off while the screen shows the saver.
case_swayidle_starts_it() {
  needs swayidle
  sway_start
  local form begin status=$work/home/status locked=$work/home/locked
  for form in plain -w; do
    rm -f "$status" "$locked"
    begin=$(now_ms)
    start_as_user "swayidle$form" swayidle ${form#plain} \
      timeout 1 "'$PRISM' /s; echo \$? >'$status'" timeout 3 "date >'$locked'"
    local idle=$last_pid
    wait_until 8000 covered HEADLESS-1 || fail "swayidle ${form#plain} did not start the saver"
    echo "ok: swayidle ${form#plain} started the saver $(($(now_ms) - begin)) ms after it began"
    if [ "$form" = plain ]; then
      wait_until 5000 test -e "$locked" || fail "without -w the lock timeout did not come while the saver ran"
      covered HEADLESS-1 || fail "the saver was gone when the lock timeout came"
      echo "ok: without -w the lock timeout came while the saver ran"
    else
      while [ "$(now_ms)" -lt $((begin + 4500)) ]; do sleep 0.1; done
      [ ! -e "$locked" ] || fail "with -w the lock timeout came while the saver ran"
      echo "ok: with -w the lock timeout is held off while the saver runs"
    fi
    type_keys x
    wait_until 3000 test -s "$status" || fail "the saver swayidle ${form#plain} started did not end on a key"
    [ "$(cat "$status")" = 0 ] || fail "the saver swayidle ${form#plain} started ended with $(cat "$status")"
    echo "ok: it ended on a key with 0"
    kill -TERM "$idle"
    wait "$idle" 2>/dev/null || true
  done
}

# The swaylock-plugin stand-in hands the saver a connection with no seat, for the README's
# `--root` and for `/s`: it makes its registry and commits in time, draws its notes on the output
# the host names, and ends with 0 within a second when the connection closes.
case_swaylock_plugin_host() {
  : "${PLUGIN_HOST:?PLUGIN_HOST must name the swaylock-plugin stand-in}"
  local host arguments
  host=$(stage "$PLUGIN_HOST")
  sway_start
  local second
  second=$(output_create)
  output_mode "$second" 1280x720 1 1280 0
  for arguments in --root /s; do
    runs=$((runs + 1))
    start_as_user "prism-$runs" SWAYLOCK_PLUGIN_OUTPUT_NAME="$second" "$host" "exec '$PRISM' $arguments"
    local host_pid=$last_pid
    expect_notes_on "$second" "plugin${arguments//[^a-z]/-}"
    kill -TERM "$host_pid"
    local rc=0
    wait "$host_pid" || rc=$?
    grep -E '^(registry_ms|first_commit_ms|seats_dropped|exit_after_close_ms|exit) ' "$work/prism-$runs.log"
    [ "$rc" -eq 0 ] || fail "'$arguments' under the stand-in missed its deadlines or outlived the close"
    grep -qx 'exit status 0' "$work/prism-$runs.log" || fail "'$arguments' under the stand-in did not end with 0"
    local after
    after=$(sed -n 's/^exit_after_close_ms //p' "$work/prism-$runs.log")
    [ "$after" -le 1000 ] || fail "'$arguments' took $after ms to end after the close"
    echo "ok: '$arguments' under the stand-in drew, and ended with 0 $after ms after the close"
  done
}
