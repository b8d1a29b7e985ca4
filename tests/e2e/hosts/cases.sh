#!/usr/bin/env bash
# One end-to-end case of the Linux saver under a real screen-saver host, named by $1. Each case
# installs the build into a folder of its own (cmake --install), starts a private Xvfb, runs the
# host (XScreenSaver's daemon, xsecurelock, MATE's screensaver) or a stand-in window, and checks
# what a person would see. The hosts run under `reaper`, which records how every saver ended.
# Everything started here carries PRISM_E2E_SESSION and is killed by its id on the way out;
# KEEP=1 keeps the case's folder (logs, screenshots) for a look afterwards.
set -euo pipefail

: "${BUILD_DIR:?BUILD_DIR must name the build to install}"
: "${SOURCE_DIR:?SOURCE_DIR must name the source tree}"
: "${REAPER:?REAPER must name the reaper helper}"
: "${HOST:?HOST must name the host window helper}"
: "${NOTES_CHECK:?NOTES_CHECK must name the notes checker}"
case_name=${1:?which case}
artifacts=${ARTIFACTS:-}
artifact_prefix=$case_name-
source "$(dirname "$0")/../lib.sh"

# The MATE case runs its middle part again in a D-Bus session of its own, in the same folder.
inner=""
if [ "$case_name" = mate_session ]; then
  inner=yes
  work=${PRISM_E2E_SESSION:?the MATE session runs inside case_mate}
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/prism-hosts.XXXXXX")
  # The hosts run the saver as another user, who must reach the installed files.
  chmod 755 "$work"
fi
export PRISM_E2E_SESSION=$work
export XDG_RUNTIME_DIR=$work
export XDG_CONFIG_HOME=$work/config
started=()

# Our processes: the ones started here and everything they started, found by the variable
# they all inherit.
session_pids() {
  local entry pid
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    [ "$pid" = "$$" ] && continue
    tr '\0' '\n' 2>/dev/null <"$entry/environ" | grep -qxF "PRISM_E2E_SESSION=$work" && echo "$pid"
  done
  return 0
}

# A chance to end as asked first; what is left of the session then goes the hard way.
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  sleep 0.2
  for pid in $(session_pids); do kill -KILL "$pid" 2>/dev/null || true; done
  end_session
}
[ -n "$inner" ] || trap cleanup EXIT

fail() {
  echo "FAIL [$case_name]: $*" >&2
  local log
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log") (last lines):" >&2
    tail -n 25 "$log" >&2
  done
  exit 1
}

need_tools Xvfb xdotool xwininfo import convert

# Installs the build under a prefix of this case: $prefix/libexec/xscreensaver/prism-chorus...
install_to() {  # prefix [DESTDIR]
  DESTDIR=${2:-} cmake --install "$BUILD_DIR" --prefix "$1" >"$work/install.log" 2>&1 \
    || fail "cmake --install failed: $(cat "$work/install.log")"
}

# Shots for the notes checker, which follows the notes from shot to shot by their steps.
# On a busy machine a shot may fall within the frame of the one before, or catch the screen
# while it changes; such a shot is taken again, up to 20 times, so a pair that the checker
# refuses every time is the program's fault, not the camera's.
notes_shots() {  # mode name count -> the paths, one a line
  local i
  for i in $(seq "$3"); do
    for _ in $(seq 20); do
      import -window root -depth 8 "$work/$2-$i.ppm"
      [ "$i" -eq 1 ] && break
      "$NOTES_CHECK" "$1" "$work/$2-$((i - 1)).ppm" "$work/$2-$i.ppm" >/dev/null && break
      sleep 0.05
    done
    echo "$work/$2-$i.ppm"
  done
}

lit() {  # png x y width height: anything but black there
  colours_in "$@" | grep -qv '^#000000$'
}
band_lit_now() {  # x y width height: a fresh screenshot shows notes there
  local shot="$work/poll.png"
  import -window root "$shot"
  lit "$shot" "$@"
}

child_is() { [ "$(children_of "$1")" = "$2" ]; }  # window "id WxH+x+y"
child_size_is() { children_of "$1" | grep -q " $2+0+0\$"; }  # window WxH

# The savers that a host of this session started: some hosts give them an environment of
# their own, so they are found by their parents.
savers() {
  local ours entry pid parent
  ours=" $(session_pids | tr '\n' ' ') "
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    [ "$(cat "$entry/comm" 2>/dev/null)" = prism-chorus ] && running "$pid" || continue
    for parent in $pid $(ancestors "$pid"); do
      if [[ $ours == *" $parent "* ]]; then echo "$pid"; break; fi
    done
  done
  return 0
}
ancestors() {
  local pid=$1 stat
  while [ "$pid" -gt 1 ]; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    pid=$(cut -d' ' -f2 <<<"$stat")
    echo "$pid"
  done
}
saver_count_is() { [ "$(savers | wc -l)" -eq "$1" ]; }
window_of() {  # saver pid -> the window its host named
  tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p'
}

# How a process below the reaper ended, as the reaper wrote it ("exit 0", "signal 15").
ending_of() { sed -n "s/^$1 //p" "$work/reaper.report" 2>/dev/null; }
has_ended() { [ -n "$(ending_of "$1")" ]; }
expect_reaped_0() {  # pid limit-ms what
  local begin
  begin=$(now_ms)
  wait_until "$2" has_ended "$1" || fail "$3: still running after $2 ms"
  [ "$(ending_of "$1")" = "exit 0" ] || fail "$3: ended with $(ending_of "$1")"
  echo "ok: $3 (exit 0 within $(($(now_ms) - begin)) ms)"
}

# A saver we started ourselves: its pid goes to $saver.
start_saver() {
  "$prefix/libexec/xscreensaver/prism-chorus" "$@" >>"$work/saver.log" 2>&1 &
  saver=$!
  started+=("$saver")
}

# xsecurelock's reset after its password prompt (SIGUSR1): the flight starts again in a new
# window inside the host's, in the same process.
expect_reset() {  # host-window saver-pid
  local before
  before=$(child_of "$1")
  kill -USR1 "$2"
  wait_until 3000 child_changed "$1" "$before" || fail "SIGUSR1 did not start the flight again"
  running "$2" || fail "SIGUSR1 ended the saver"
  echo "ok: SIGUSR1 starts the flight again"
}
child_changed() {  # window earlier-child
  local now
  now=$(child_of "$1")
  [ -n "$now" ] && [ "$now" != "$2" ]
}

# The saver's band inside a window at x, y of size w, h: notes in the middle 160 rows (all of
# them when the window is shorter), the rest of the window black.
check_band() {  # name x y w h
  local name=$1 x=$2 y=$3 w=$4 h=$5
  local band=$((h < 160 ? h : 160))
  local top=$((y + (h - band) / 2))
  wait_until 8000 band_lit_now "$x" "$top" "$w" "$band" || fail "$name: no notes in rows $top-$((top + band - 1))"
  local shot
  shot=$(screenshot "$name")
  only_colour '#000000' "$shot" "$x" "$y" "$w" $((top - y))
  only_colour '#000000' "$shot" "$x" $((top + band)) "$w" $((y + h - top - band))
  echo "ok: $name: notes in the middle $band rows of the ${w}x$h window, black above and below"
}

# The command that shows the package's program among the system's hacks in
# /usr/libexec/xscreensaver, for a case's own mount namespace (unshare --mount): the system
# itself is never changed.
package_hacks() {
  echo "mount -t overlay overlay -o lowerdir='$work/stage/usr/libexec/xscreensaver':/usr/libexec/xscreensaver /usr/libexec/xscreensaver"
}

# ---- the installed files -----------------------------------------------------------------

case_install_layout() {
  prefix=$work/prefix
  install_to "$prefix"
  local program=$prefix/libexec/xscreensaver/prism-chorus
  local file
  for file in libexec/xscreensaver/prism-chorus libexec/xsecurelock/saver_prism-chorus; do
    [ -x "$prefix/$file" ] || fail "$file is missing or not executable"
  done
  [ "$(readlink -f "$prefix/bin/prism-chorus")" = "$(readlink -f "$program")" ] \
    || fail "bin/prism-chorus is not the installed program"
  "$prefix/bin/prism-chorus" --version | grep -q '^Prism Chorus [0-9]' || fail "bin/prism-chorus --version"

  local xml=$prefix/share/xscreensaver/config/prism-chorus.xml
  xmllint --noout "$xml" || fail "the XScreenSaver settings page is not well-formed XML"
  [ "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" = "Prism Chorus" ] || fail "XML label"
  [ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = "--root" ] || fail "XML command"
  [ -n "$(xmllint --xpath 'string(/screensaver/_description)' "$xml" | tr -d '[:space:]')" ] || fail "XML description"
  [ "$(xmllint --xpath '/screensaver/select/option/@arg-set' "$xml" | tr -d ' \n')" = 'arg-set="--random"arg-set="--cycle"' ] \
    || fail "XML colour choice: $(xmllint --xpath '/screensaver/select/option/@arg-set' "$xml")"
  echo "ok: XScreenSaver's settings page"

  local mate=$prefix/share/applications/screensavers/prism-chorus.desktop
  local menu=$prefix/share/applications/prism-chorus-settings.desktop
  for file in "$mate" "$menu"; do
    desktop-file-validate "$file" || fail "$(basename "$file") does not validate"
  done
  grep -qxF "Exec=$program --root" "$mate" || fail "MATE's entry: $(grep ^Exec= "$mate")"
  grep -qxF "TryExec=$program" "$mate" || fail "MATE's entry: $(grep ^TryExec= "$mate")"
  grep -qxF "Categories=Screensaver;" "$mate" || fail "MATE's entry is not a screensaver"
  grep -qxF "Exec=$prefix/bin/prism-chorus /c" "$menu" || fail "menu entry: $(grep ^Exec= "$menu")"
  local icon
  icon=$prefix/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$menu").png
  [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG 48x48" ] || fail "the menu entry's icon $icon"
  echo "ok: desktop entries for MATE and for the menu"

  # xsecurelock's module starts the program in --root mode: with no display it says so.
  local said
  said=$(env -u DISPLAY "$prefix/libexec/xsecurelock/saver_prism-chorus" 2>&1) && fail "the module ran without a display"
  grep -q 'cannot open the X display' <<<"$said" || fail "xsecurelock's module: $said"
  grep -qxF "exec '$program' --root" "$prefix/libexec/xsecurelock/saver_prism-chorus" || fail "xsecurelock's module"
  echo "ok: xsecurelock's module"
}

# ---- the command line --------------------------------------------------------------------

case_command_line() {
  prefix=$work/prefix
  install_to "$prefix"
  local program=$prefix/libexec/xscreensaver/prism-chorus out rc
  for switch in --help --version; do
    rc=0
    out=$(env -u DISPLAY "$program" "$switch" 2>&1) || rc=$?
    [ "$rc" -eq 0 ] || fail "$switch exits with $rc: $out"
    case $switch in
      --help) grep -q -- '--window-id' <<<"$out" && grep -q -- '--root' <<<"$out" || fail "--help: $out" ;;
      --version) grep -q '^Prism Chorus [0-9]' <<<"$out" || fail "--version: $out" ;;
    esac
    echo "ok: $switch without a display"
  done

  start_xvfb
  local before
  before=$(xwininfo -root -children | grep -c '^ *0x' || true)
  # arguments | $XSCREENSAVER_WINDOW | exit code | part of the message on stderr
  while IFS='|' read -r arguments environment code message; do
    rc=0
    # shellcheck disable=SC2086  # the arguments are meant to split
    out=$(env XSCREENSAVER_WINDOW="$environment" "$program" $arguments 2>&1 >/dev/null) || rc=$?
    [ "$rc" -eq "$code" ] || fail "'$arguments': exit code $rc, not $code ($out)"
    grep -qF -- "$message" <<<"$out" || fail "'$arguments': said '$out', not '$message'"
    echo "ok: '$arguments' (XSCREENSAVER_WINDOW='$environment'): exit $rc, '$message'"
  done <<'EOF'
--window-id 0xzz||2|'0xzz' is not a window id
-window-id 12x||2|'12x' is not a window id
--window-id||2|--window-id needs a window id
--root|junk|2|XSCREENSAVER_WINDOW ('junk') is not a window id
--root --fps||2|unknown argument '--fps'
--window-id 0x1ffffff||1|there is no window 0x1ffffff
EOF
  [ "$(xwininfo -root -children | grep -c '^ *0x' || true)" -eq "$before" ] || fail "a refused start left a window"
  echo "ok: no refused start made a window"
}

# ---- --window-id: a stand-in host's window -----------------------------------------------

case_window_id() {
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  local format id
  for format in hex decimal; do
    start_host 400x300+100+80 || fail "the host window did not start"
    [ "$format" = hex ] && id=$(printf '0x%x' "$host") || id=$host
    start_saver --window-id "$id"
    wait_until 5000 has_child "$host" || fail "$format id $id: no window inside the host"
    wait_until 3000 child_size_is "$host" 400x300 || fail "$format id: the saver's window is $(children_of "$host")"
    check_band "window-id-$format" 100 80 400 300
    local shot
    shot=$(screenshot "window-id-$format-outside")
    only_colour '#000000' "$shot" 0 0 1024 80
    only_colour '#000000' "$shot" 0 380 1024 388
    only_colour '#000000' "$shot" 0 80 100 300
    only_colour '#000000' "$shot" 500 80 524 300
    echo "ok: $format id $id: nothing drawn outside the host's window"
    if [ "$format" = hex ]; then
      kill -TERM "$saver"
      expect_exit_0 "$saver" 3000 "saver after SIGTERM"
      kill -KILL "$host_pid"
    fi
  done

  # The host's input stays the host's: a click and a key change nothing, the pointer shows.
  xdotool mousemove 300 230 click 1 key a
  if [ -n "${PROBE:-}" ]; then
    [ "$("$PROBE")" = visible ] || fail "the pointer is hidden over the host's window"
  fi
  sleep 0.5
  running "$saver" || fail "input in the host's window ended the saver"
  echo "ok: a click and a key in the host's window leave the saver running, pointer shown"

  # A new size of the host's window is followed: a new band in its middle.
  xdotool windowsize "$host" 600 400
  wait_until 3000 child_size_is "$host" 600x400 || fail "the saver did not follow the resize: $(children_of "$host")"
  check_band window-id-resized 100 80 600 400

  expect_reset "$host" "$saver"
  check_band window-id-reset 100 80 600 400

  # The host closes its window: the saver ends at once.
  kill -USR1 "$host_pid"
  expect_exit_0 "$saver" 1000 "saver after its host's window was destroyed"
}

# --root with no window named: the root window, where the saver is the desktop's background,
# under every other window.
case_root_window() {
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  start_host 300x420+50+200 || fail "the host window did not start"
  env -u XSCREENSAVER_WINDOW "$prefix/libexec/xscreensaver/prism-chorus" --root >>"$work/saver.log" 2>&1 &
  saver=$!
  started+=("$saver")
  check_band root-window-right 350 0 674 768
  local shot
  shot=$(screenshot root-window)
  only_colour '#404040' "$shot" 50 200 300 420
  echo "ok: the other window stays above the saver"
  kill -TERM "$saver"
  expect_exit_0 "$saver" 3000 "saver after SIGTERM"
}

# The colour choice of the host's settings page wins over the stored one for the run, and
# the stored one stays as it was. The host's window is the whole screen, as XScreenSaver's is.
case_colour_switches() {
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  local settings=$XDG_CONFIG_HOME/prism-chorus/settings.ini
  mkdir -p "$(dirname "$settings")"
  local switch stored mode
  for switch in --cycle --random; do
    [ "$switch" = --cycle ] && stored=0 mode=cycling || stored=1 mode=fixed
    printf '[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=sz:%s\n' "$stored" >"$settings"
    cp "$settings" "$work/settings.before"
    start_host 1024x768+0+0 || fail "the host window did not start"
    start_saver --window-id "$host" "$switch"
    wait_until 5000 band_lit_now 0 304 1024 160 || fail "$switch: no notes"
    sleep 1.5  # a few notes on the screen to follow from shot to shot
    local shots
    mapfile -t shots < <(notes_shots "$mode" "$mode" 4)
    "$NOTES_CHECK" "$mode" "${shots[@]}" >"$work/notes.log" || fail "$switch over a stored $stored: $(cat "$work/notes.log")"
    echo "ok: $switch over a stored $stored: $(grep -c '^ok' "$work/notes.log") checks of the notes pass"
    kill -TERM "$saver"
    expect_exit_0 "$saver" 3000 "saver $switch after SIGTERM"
    cmp -s "$settings" "$work/settings.before" || fail "$switch changed the stored setting"
    kill -KILL "$host_pid"
  done
}

# ---- XScreenSaver ----------------------------------------------------------------------------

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

# Blanks, checks the notes in the daemon's window and unblanks: the saver ends within a second.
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
  expect_reaped_0 "$pid" 1000 "saver after XScreenSaver unblanked"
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

# ---- xsecurelock -----------------------------------------------------------------------------

# Two monitors side by side: one saver each, each with its band.
case_xsecurelock() {
  command -v xsecurelock >/dev/null || fail "xsecurelock is missing (scripts/setup.sh installs it)"
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  xrandr --setmonitor left 512/135x768/203+0+0 none >/dev/null
  xrandr --setmonitor right 512/135x768/203+512+0 none >/dev/null
  XSECURELOCK_SAVER=$prefix/libexec/xsecurelock/saver_prism-chorus \
    "$REAPER" "$work/reaper.report" xsecurelock >"$work/xsecurelock.log" 2>&1 &
  local locker=$!
  started+=("$locker")
  wait_until 10000 saver_count_is 2 || fail "xsecurelock started $(savers | wc -l) savers, not 2"
  local pids pid window
  mapfile -t pids < <(savers)
  for pid in "${pids[@]}"; do
    window=$(window_of "$pid")
    read -r x y w h < <(geometry "$window")
    wait_until 3000 child_size_is "$window" "${w}x$h" || fail "saver $pid: $(children_of "$window") in ${w}x$h"
    echo "ok: saver $pid draws in a child of window $window, ${w}x$h at $x,$y"
  done
  check_band xsecurelock-left 0 0 512 768
  check_band xsecurelock-right 512 0 512 768

  expect_reset "$(window_of "${pids[0]}")" "${pids[0]}"

  kill -TERM "$locker"  # the reaper passes it on to xsecurelock, which ends its savers
  for pid in "${pids[@]}"; do expect_reaped_0 "$pid" 1000 "saver $pid after xsecurelock ended"; done
}

# ---- MATE ----------------------------------------------------------------------------------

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
  # MATE's screensaver reaps its savers itself, and says when one ended with another code than 0.
  grep -q 'Job died' "$work/mate-screensaver.log" || fail "MATE's screensaver did not see the saver end"
  ! grep -q 'Wait on child process failed' "$work/mate-screensaver.log" || fail "the saver ended with a code other than 0"
  echo "ok: the saver ended with 0, as MATE's screensaver saw it"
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

# ---- the Debian package ----------------------------------------------------------------------

case_debian_package() {
  local release=${RELEASE_BUILD_DIR:-}
  if [ -z "$release" ] || [ ! -f "$release/CPackConfig.cmake" ]; then
    echo "SKIP: no optimised build at '$release' (cmake --preset linux-release) to package"
    exit 77
  fi
  (cd "$work" && cpack --config "$release/CPackConfig.cmake" -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 \
    || fail "cpack failed"
  local deb
  deb=$(ls "$work"/deb/prism-chorus_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package made: $(ls "$work/deb")"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  # Xft and fontconfig are loaded when text is first drawn, so the package names them itself;
  # the C++ runtime is linked into the program.
  for library in libx11-6 libxft2 libfontconfig1 libc6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  for library in libstdc++6 libgcc-s1; do
    ! grep -q "$library" <<<"$depends" || fail "Depends names $library, which is linked in: $depends"
  done
  echo "ok: $(basename "$deb") depends on $depends"
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
  for file in ./usr/libexec/xscreensaver/prism-chorus ./usr/bin/prism-chorus \
              ./usr/share/xscreensaver/config/prism-chorus.xml \
              ./usr/share/applications/screensavers/prism-chorus.desktop \
              ./usr/share/applications/prism-chorus-settings.desktop \
              ./usr/libexec/xsecurelock/saver_prism-chorus \
              ./usr/share/icons/hicolor/48x48/apps/prism-chorus.png; do
    grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
  done
  dpkg-deb -x "$deb" "$work/root"
  grep -qxF "Exec=/usr/libexec/xscreensaver/prism-chorus --root" \
    "$work/root/usr/share/applications/screensavers/prism-chorus.desktop" || fail "MATE's entry in the package"
  echo "ok: the package holds the seven files, naming /usr"
}

[ "$case_name" = mate_session ] && { mate_session; exit 0; }
declare -F "case_$case_name" >/dev/null || fail "no case named $case_name"
"case_$case_name"
echo "passed: $case_name"
