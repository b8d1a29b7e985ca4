# Sourced by ../cases.sh: the idle watcher of our own (prism-chorus --idle) and its login
# entry (--autostart). Under sway 1.7 the watcher's source is org_kde_kwin_idle.

# The saver the watcher runs: its one child, or nothing.
saver_of() {  # watcher
  local child
  child=$(pgrep -P "$1" | head -n 1) || true
  [ -n "$child" ] && running "$child" && echo "$child"
}

# How the life of a watcher is seen and driven on the compositor at hand: set by each case.
#   idle_shows_saver   whether the screen shows the saver's notes on black
#   idle_key           a key pressed as a person would
#   idle_shot NAME     a screenshot kept for a person to look at
#   idle_ready         what must be there before a saver starts for a key to reach it
idle_shows_saver() { covered HEADLESS-1 with-notes; }
idle_key() { type_keys x; }
idle_ready() { :; }
idle_shot() { output_shot "$1" HEADLESS-1 >/dev/null; }

# Waits for the watcher's next saver, shown on the screen; its pid goes to $idle_saver. The
# time since `since` (ms) is said.
expect_watcher_starts_saver() {  # watcher since what
  started_saver() {
    running "$1" || fail "the watcher ended: $(tail -n 3 "$prism_log")"
    idle_saver=$(saver_of "$1") && idle_shows_saver
  }
  wait_until 15000 started_saver "$1" || fail "$3: the watcher started no saver within 15 s"
  echo "ok: $3: the watcher started saver $idle_saver $(($(now_ms) - $2)) ms later"
}

# The life of a watcher on a 2 s idle time, with the source named: it starts the saver when
# the session has been idle, a key ends that saver and the watcher starts the next one at the
# next idle time; SIGTERM ends the watcher and its saver with 0. With `all`, also: a second
# watcher refuses in one line, and a saver killed outright leaves the watcher waiting for the
# next idle time.
watcher_life() {  # source-name [all]
  local begin watcher first
  begin=$(now_ms)
  run_prism --idle 2s
  watcher=$saver
  idle_ready
  expect_watcher_starts_saver "$watcher" "$begin" "first idle time"
  grep -q "after 2s idle ($1)" "$prism_log" || fail "the watcher did not name $1 as its source: $(cat "$prism_log")"
  idle_shot idle-first
  first=$idle_saver

  # A key: the saver ends as it always does, the watcher stays.
  begin=$(now_ms)
  idle_key
  wait_until 3000 not_running "$first" || fail "a key did not end the watcher's saver"
  wait_until 3000 eval '! idle_shows_saver' || fail "the saver's notes stayed after the key"
  running "$watcher" || fail "the watcher ended with its saver"
  echo "ok: a key ended the saver; the watcher waits on"
  idle_ready
  expect_watcher_starts_saver "$watcher" "$begin" "next idle time"
  idle_shot idle-second
  [ "$idle_saver" != "$first" ] || fail "the second saver is the first one"
  [ "$(pgrep -c -P "$watcher")" = 1 ] || fail "the watcher runs more than one saver"
  if [ "${2:-}" = all ]; then watcher_refusals_and_crash "$watcher"; fi

  # SIGTERM: the watcher asks its saver to end, reaps it, and ends with 0.
  kill -TERM "$watcher"
  expect_exit_0 "$watcher" 4000 "watcher after SIGTERM"
  not_running "$idle_saver" || fail "the saver outlived its watcher"
  wait_until 3000 eval '! idle_shows_saver' || fail "the saver's surfaces stayed after SIGTERM"
  echo "ok: SIGTERM ended the watcher and its saver"
}

watcher_refusals_and_crash() {  # watcher
  local watcher=$1 begin
  # A second watcher in the same session refuses, in one line, and changes nothing.
  local rc=0 said
  said=$(as_user "$PRISM" --idle 2s 2>&1) || rc=$?
  [ "$rc" = 1 ] || fail "a second watcher ended with $rc, not 1: $said"
  [ "$(wc -l <<<"$said")" = 1 ] && grep -q 'already runs' <<<"$said" || fail "a second watcher said: $said"
  running "$idle_saver" || fail "the second watcher ended the first one's saver"
  echo "ok: a second watcher refused: $said"

  # A saver that dies (killed outright here) does not take the watcher down.
  kill -KILL "$idle_saver"
  wait_until 3000 not_running "$idle_saver" || fail "the killed saver lingers"
  sleep 0.5
  running "$watcher" || fail "the watcher ended when its saver was killed"
  grep -q 'ended by signal 9' "$prism_log" || fail "the watcher did not say how its saver ended"
  echo "ok: the watcher outlived its killed saver"
  # The session was idle all along; after input, the next idle time brings the next saver.
  begin=$(now_ms)
  idle_key
  idle_ready
  expect_watcher_starts_saver "$watcher" "$begin" "idle time after the killed saver"
}

# sway 1.7 offers org_kde_kwin_idle only.
case_idle_watcher() {
  sway_start
  watcher_life org_kde_kwin_idle all
}

# KWin offers both idle protocols; ext_idle_notifier_v1 comes first. Keys through its fake input.
case_kwin_idle_watcher() {
  kwin_start
  idle_shows_saver() { covered Virtual-0 with-notes; }
  idle_key() { fake_input key x; }
  idle_shot() { output_shot "$1" Virtual-0 >/dev/null; }
  watcher_life ext_idle_notifier_v1
}

# gnome-shell offers no idle protocol: GNOME's idle monitor on the session bus is the source.
# Keys through mutter's remote desktop: the saver sees the keys of a keyboard that was there
# before its window, so each saver's key is a gesture that wakes its devices first (which is
# input, and starts the idle time anew) and then waits for the test.
case_gnome_idle_watcher() {
  gnome_start
  local gestures=0
  idle_ready() {
    gestures=$((gestures + 1))
    gnome_gesture wake await "$work/go-$gestures" key x
  }
  idle_key() {
    touch "$work/go-$gestures"
    gesture_done
  }
  idle_shows_saver() { gnome_covered with-notes; }
  idle_shot() { gnome_shot "$1" >/dev/null; }
  watcher_life org.gnome.Mutter.IdleMonitor
}

# A lost session (the compositor gone) ends the watcher and its saver with 0.
case_idle_watcher_lost_session() {
  sway_start
  local begin
  begin=$(now_ms)
  run_prism --idle 1s
  local watcher=$saver
  expect_watcher_starts_saver "$watcher" "$begin" "first idle time"
  kill -TERM "$sway_pid"
  expect_exit_0 "$watcher" 5000 "watcher after its compositor ended"
  wait_until 3000 not_running "$idle_saver" || fail "the saver outlived the session"
  echo "ok: the lost session ended the watcher and its saver"
}

# The login entry: written when asked, in the user's XDG config folder, valid as a desktop
# entry, naming this program's file with --idle; a second run changes nothing; a new time
# rewrites it (run through a link, it still names the file); off removes it, and a second off
# has nothing to remove.
case_autostart() {
  needs desktop-file-validate
  local entry=$work/home/.config/autostart/prism-chorus.desktop said rc inode
  [ ! -e "$entry" ] || fail "an entry exists before any run"
  said=$(as_user "$PRISM" --autostart 10) || fail "--autostart 10 failed: $said"
  echo "said: $said"
  [ -f "$entry" ] || fail "--autostart wrote no $entry"
  desktop-file-validate "$entry" || fail "the entry is not a valid desktop entry: $(cat "$entry")"
  grep -qx "Exec=$PRISM --idle 10m" "$entry" || fail "the entry does not run '$PRISM --idle 10m': $(cat "$entry")"
  echo "ok: the entry runs '$PRISM --idle 10m' and is a valid desktop entry"
  inode=$(stat -c '%i %Y' "$entry")
  sleep 1
  said=$(as_user "$PRISM" --autostart 600s) || fail "a second --autostart failed: $said"
  grep -q 'nothing changed' <<<"$said" || fail "a second run said: $said"
  [ "$(stat -c '%i %Y' "$entry")" = "$inode" ] || fail "a second run with the same time rewrote the entry"
  echo "ok: a second run changed nothing: $said"
  # Run through a link, as bin/prism-chorus is one when installed: the entry names the file.
  mkdir "$work/bin/linked"
  ln -s "$PRISM" "$work/bin/linked/prism-chorus"
  said=$(as_user "$work/bin/linked/prism-chorus" --autostart 90s) || fail "--autostart 90s failed: $said"
  grep -qx "Exec=$PRISM --idle 90s" "$entry" || fail "a new time was not written, or not with the program's file: $(cat "$entry")"
  ls -a "$work/home/.config/autostart" | grep -q '^\.prism' && fail "a temporary file was left beside the entry"
  echo "ok: a new time rewrote the entry: $said"
  said=$(as_user "$PRISM" --autostart off) || fail "--autostart off failed: $said"
  [ ! -e "$entry" ] || fail "--autostart off left the entry"
  said=$(as_user "$PRISM" --autostart off) || fail "a second --autostart off failed: $said"
  grep -q 'nothing to remove' <<<"$said" || fail "a second off said: $said"
  rc=0
  said=$(as_user "$PRISM" --autostart soon 2>&1) || rc=$?
  [ "$rc" = 2 ] && [ "$(wc -l <<<"$said")" -le 2 ] || fail "a wrong time ended with $rc: $said"
  echo "ok: off removed it, a second off had nothing to remove, a wrong time is refused: ${said%%$'\n'*}"
}

# Where nothing tells idle time, the watcher says so in one line and ends with 1: on an X11
# desktop (no compositor, no GNOME on the bus) it points to XScreenSaver; under weston, which
# offers no idle protocol, it says what it looked for.
case_idle_watcher_no_source() {
  needs weston weston-info
  local rc said
  rc=0
  said=$(as_user DISPLAY=:7 "$PRISM" --idle 10 2>&1) || rc=$?
  [ "$rc" = 1 ] && [ "$(wc -l <<<"$said")" = 1 ] && grep -q 'use XScreenSaver' <<<"$said" ||
    fail "on X11 without an idle source the watcher ended with $rc and said: $said"
  echo "ok: on X11: $said"
  weston_start 640x480
  rc=0
  said=$(as_user "$PRISM" --idle 10 2>&1) || rc=$?
  [ "$rc" = 1 ] && [ "$(wc -l <<<"$said")" = 1 ] && grep -q 'no idle protocol' <<<"$said" ||
    fail "under weston the watcher ended with $rc and said: $said"
  echo "ok: under weston: $said"
}

# gnome-shell gone while its session bus stays: the idle monitor's name loses its owner, which
# ends the watcher and its saver with 0.
case_gnome_idle_watcher_lost_session() {
  gnome_start
  local begin watcher
  begin=$(now_ms)
  run_prism --idle 1s
  watcher=$saver
  idle_shows_saver() { gnome_covered with-notes; }
  expect_watcher_starts_saver "$watcher" "$begin" "first idle time"
  kill -TERM "$gnome_pid"
  expect_exit_0 "$watcher" 8000 "watcher after gnome-shell ended"
  wait_until 3000 not_running "$idle_saver" || fail "the saver outlived the session"
  bus_has org.freedesktop.DBus || fail "the session bus went too, so this did not show the monitor's name going"
  echo "ok: the idle monitor's going ended the watcher and its saver; the bus stayed"
}
