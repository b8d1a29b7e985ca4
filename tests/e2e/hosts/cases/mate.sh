# MATE's screensaver running the saver in a D-Bus session of its own (sourced by ../cases.sh).

# MATE's screensaver runs savers only from its own folders (/usr/libexec/xscreensaver among
# them), as the Debian package installs the program. It runs in a mount namespace where that
# folder is the package's, with a private D-Bus session and settings in a key file.
case_mate() {
  command -v mate-screensaver >/dev/null || fail "mate-screensaver is missing (scripts/setup.sh installs it)"
  install_to /usr "$work/stage"
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '%s\n' '[org/mate/screensaver]' "mode='single'" "themes=['screensavers-prism-chorus']" \
    'lock-enabled=false' 'idle-activation-enabled=false' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  start_xvfb
  # No accessibility bus: it would outlive the session.
  NO_AT_BRIDGE=1 XDG_CURRENT_DESKTOP=MATE GSETTINGS_BACKEND=keyfile XDG_DATA_DIRS="$work/stage/usr/share:/usr/share" \
    "$REAPER" "$work/reaper.report" unshare --mount --propagation private -- sh -c \
    "$(package_hacks) && exec dbus-run-session -- bash '$0' mate_session" >"$work/mate-session.log" 2>&1 &
  started+=($!)
  wait_until 40000 test -e "$work/mate.done" || fail "the MATE session did not finish"
  grep '^ok:' "$work/mate-session.log" || true
  grep -q '^passed$' "$work/mate.done" || fail "the MATE session: $(cat "$work/mate.done")"
  grep -q 'Job died' "$work/mate-screensaver.log" || fail "MATE's screensaver did not see the saver end"
  # MATE's screensaver reaps its savers itself and logs only a non-zero exit code (a saver
  # killed by a signal reads as a clean end there): the watcher wrote how it ended.
  local saver
  saver=$(cat "$work/mate.saver")
  wait_until 2000 has_ended "$saver" || fail "nothing recorded how the saver ended"
  [ "$(ending_of "$saver")" = "exit 0" ] || fail "the saver under MATE ended with $(ending_of "$saver")"
  echo "ok: the saver under MATE ended with exit 0"
}

# Inside the D-Bus session of case_mate: the screensaver, blanking, the check, unblanking.
mate_session() {
  trap 'echo "$outcome" >"$work/mate.done"' EXIT
  outcome="failed"
  mate-screensaver --no-daemon --debug >"$work/mate-screensaver.log" 2>&1 &
  local daemon=$!
  mate_ready() { mate-screensaver-command --query >/dev/null 2>&1; }
  wait_until 10000 mate_ready || { outcome="mate-screensaver did not start"; exit 1; }
  mate-screensaver-command --activate >/dev/null
  wait_until 8000 saver_count_is 1 || { outcome="MATE's screensaver started no saver"; exit 1; }
  local pid window
  pid=$(savers)
  echo "$pid" >"$work/mate.saver"
  "$EXIT_WATCH" "$work/reaper.report" "$pid" >"$work/exit-watch.out" 2>&1 &
  wait_until 3000 grep -q '^watching$' "$work/exit-watch.out" ||
    { outcome="nothing watches how the saver ends: $(cat "$work/exit-watch.out")"; exit 1; }
  window=$(window_of "$pid")
  read -r x y w h < <(geometry "$window")
  wait_until 3000 child_size_is "$window" "${w}x$h" || { outcome="saver window $(children_of "$window")"; exit 1; }
  (check_band mate "$x" "$y" "$w" "$h") || { outcome="no band under MATE"; exit 1; }
  mate-screensaver-command --deactivate >/dev/null
  wait_until 1000 not_running "$pid" || { outcome="the saver still ran 1 s after unblanking"; exit 1; }
  echo "ok: the saver ended within a second of unblanking"
  mate-screensaver-command --exit >/dev/null 2>&1 || kill -TERM "$daemon"
  wait "$daemon" 2>/dev/null || true
  outcome="passed"
}
