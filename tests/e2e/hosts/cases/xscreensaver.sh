# XScreenSaver's daemon running the saver, from a user's list and from the package's
# (sourced by ../cases.sh).

# The daemon refuses to run hacks as root: it runs as nobody, with a home of its own.
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work/home" "$@"; }

start_xscreensaver() {  # the settings file's lines
  mkdir -p "$work/home"
  printf '%s\n' "$@" >"$work/home/.xscreensaver"
  chown -R nobody:nogroup "$work/home"
  "$REAPER" "$work/reaper.report" "${namespace[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$work/home" xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
  started+=($!)
  daemon_ready() { as_nobody xscreensaver-command -version >/dev/null 2>&1; }
  wait_until 10000 daemon_ready || fail "the XScreenSaver daemon did not start"
}

# Blanks, checks the notes in the daemon's window and unblanks: the saver ends (about 75 ms on an
# idle machine, 200-350 ms with twice as many busy processes as cores; the bound leaves room for
# a CI run's load, where the daemon, its helper and the saver all wait for a core).
run_xscreensaver() {  # what notes_check expects: fixed|cycling
  as_nobody xscreensaver-command -activate >/dev/null
  wait_until 8000 saver_count_is 1 || fail "XScreenSaver started no saver"
  local pid
  pid=$(savers)
  local window
  window=$(window_of "$pid")
  [ -n "$window" ] || fail "the saver has no XSCREENSAVER_WINDOW"
  read -r x y w h < <(geometry "$window")
  [ "$x $y $w $h" = "0 0 1024 768" ] || fail "the daemon's window is at $x,$y ${w}x$h"
  wait_until 3000 child_is "$window" "$(child_of "$window") 1024x768+0+0" || fail "the saver's window: $(children_of "$window")"
  echo "ok: the saver draws in a child of the daemon's window $window, all of it"
  check_band xscreensaver 0 0 1024 768
  sleep 1
  local shots
  mapfile -t shots < <(notes_shots "$1" xscreensaver 4)
  "$NOTES_CHECK" "$1" "${shots[@]}" >"$work/notes.log" || fail "the notes under XScreenSaver: $(cat "$work/notes.log")"
  echo "ok: $(grep -c '^ok' "$work/notes.log") checks of the notes pass ($1 colours)"
  as_nobody xscreensaver-command -deactivate >/dev/null
  expect_reaped_0 "$pid" 3000 "saver after XScreenSaver unblanked"
}

xscreensaver_settings=("mode: one" "lock: False" "fade: False" "unfade: False" "splash: False")

# A user whose list is their own adds the line the README gives, here with a colour switch.
case_xscreensaver() {
  command -v xscreensaver >/dev/null || fail "xscreensaver is missing (scripts/setup.sh installs it)"
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  namespace=()
  start_xscreensaver "${xscreensaver_settings[@]}" "selected: 0" \
    "programs: \"Prism Chorus\" $prefix/libexec/xscreensaver/prism-chorus --root --cycle \\n\\"
  run_xscreensaver cycling
  as_nobody xscreensaver-command -exit >/dev/null || true
}

