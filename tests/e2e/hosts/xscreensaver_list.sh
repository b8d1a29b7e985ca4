#!/usr/bin/env bash
# prism-chorus --add-to-xscreensaver with the real XScreenSaver: the user's list gets the saver,
# the daemon runs it when chosen (xscreensaver-command -select, and the settings program's list),
# a second run changes nothing, a user with no list starts from the system's, a run by root with
# the user's HOME leaves the file the user's, and a pipe or a home the user cannot write is
# refused. XScreenSaver runs hacks only as an unprivileged user: everything but the root run
# here runs as nobody, with a home of its own, in an Xvfb of its own. KEEP=1 keeps the folder.
set -euo pipefail

: "${BUILD_DIR:?BUILD_DIR must name the build to install}"
artifacts=${ARTIFACTS:-}
artifact_prefix=xscreensaver-list-
source "$(dirname "$0")/../lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/prism-xs-list.XXXXXX")
chmod 755 "$work"  # nobody reaches the installed program
export PRISM_E2E_SESSION=$work
started=()

# Everything started here, and what it started (the daemon's helpers, the settings program's
# D-Bus), carries PRISM_E2E_SESSION and is ended by its id.
cleanup() {
  local entry pid
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    [ "$pid" = "$$" ] && continue
    tr '\0' '\n' 2>/dev/null <"$entry/environ" | grep -qxF "PRISM_E2E_SESSION=$work" && kill -KILL "$pid" 2>/dev/null || true
  done
  end_session
}
trap cleanup EXIT


need_tools Xvfb xdotool import convert xscreensaver xscreensaver-command xscreensaver-settings setpriv dbus-run-session
[ -f /etc/X11/app-defaults/XScreenSaver ] || fail "no XScreenSaver app-defaults file (xscreensaver-data)"

cmake --install "$BUILD_DIR" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed"
program=$work/prefix/libexec/xscreensaver/prism-chorus
system_before=$(md5sum </etc/X11/app-defaults/XScreenSaver)

as_nobody() {  # home command...
  local home=$1
  shift
  setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" NO_AT_BRIDGE=1 GTK_USE_PORTAL=0 "$@"
}
add() {  # home -> $out (stdout and stderr), $rc
  rc=0
  out=$(as_nobody "$1" "$work/prefix/bin/prism-chorus" --add-to-xscreensaver 2>&1) || rc=$?
}
saver_runs() { pgrep -u nobody -f "^$program --root" >/dev/null; }
band_lit_now() {
  import -window root "$work/poll.png"
  colours_in "$work/poll.png" 0 304 1024 160 | grep -qv '^#000000$'
}
# The daemon's saver covers the screen: notes in the middle 160 rows, black above and below.
expect_saver_on_screen() {  # name
  wait_until 8000 saver_runs || fail "$1: XScreenSaver started no prism-chorus"
  wait_until 8000 band_lit_now || fail "$1: no notes in the band"
  local shot
  shot=$(screenshot "$1")
  only_colour '#000000' "$shot" 0 0 1024 304
  only_colour '#000000' "$shot" 0 464 1024 304
  echo "ok: $1: the daemon runs prism-chorus, notes in the band, black around"
}

start_xvfb

# ---- a user with a list of their own ---------------------------------------------------------
home=$work/home
mkdir -p "$home"
cat >"$home/.xscreensaver" <<'EOF'
# a comment the user keeps
mode:		one
lock:		False
fade:		False
unfade:		False
splash:		False
selected:	0
programs:								      \
				maze --root				    \n\
  -				attraction --root			    \n
pointerHysteresis: 10
EOF
cp "$home/.xscreensaver" "$work/before"
chown -R nobody:nogroup "$home"
as_nobody "$home" xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
started+=($!)
daemon_ready() { as_nobody "$home" xscreensaver-command -version >/dev/null 2>&1; }
wait_until 10000 daemon_ready || fail "the XScreenSaver daemon did not start"

add "$home"
[ "$rc" -eq 0 ] || fail "--add-to-xscreensaver: exit $rc: $out"
grep -qF "added to the list of savers in $home/.xscreensaver" <<<"$out" || fail "--add-to-xscreensaver said: $out"
# Every line stays as it was; the list's last line gains its continuation, the entry follows.
diff "$work/before" "$home/.xscreensaver" >"$work/diff" || true
expected=$(printf '%s\n' '10c10,11' \
  "< $(sed -n 10p "$work/before")" '---' \
  "> $(sed -n 10p "$work/before")\\" \
  "> $(printf '\t\t\t\t"Prism Chorus"  %s --root\t\t    \\n' "$program")")
[ "$(cat "$work/diff")" = "$expected" ] || fail "the file changed otherwise: $(cat "$work/diff")"
echo "ok: the saver is added last to the user's list, every other line as it was"

cp "$home/.xscreensaver" "$work/after"
inode=$(stat -c %i "$home/.xscreensaver")
add "$home"
[ "$rc" -eq 0 ] && grep -q "already lists Prism Chorus; nothing changed" <<<"$out" || fail "second run: exit $rc: $out"
cmp -s "$work/after" "$home/.xscreensaver" && [ "$(stat -c %i "$home/.xscreensaver")" = "$inode" ] \
  || fail "the second run wrote the file"
echo "ok: a second run changes nothing"

# The running daemon reads the list when it blanks: entry 3 (counted from 1) is ours.
as_nobody "$home" xscreensaver-command -select 3 >/dev/null
expect_saver_on_screen daemon-select
as_nobody "$home" xscreensaver-command -deactivate >/dev/null
wait_until 3000 eval '! saver_runs' || fail "the saver still runs after the daemon unblanked"
echo "ok: unblanking ends it"

# The settings program lists it: typing its name in the list finds it, Return shows it.
# A session bus of its own that starts no services: the desktop portals it would start mount
# a file system in the home, which outlives the test.
cp "$(dirname "$0")/../session-bus.conf" "$work/session-bus.conf"
chmod 644 "$work/session-bus.conf"
as_nobody "$home" dbus-run-session --config-file="$work/session-bus.conf" -- xscreensaver-settings \
  >"$work/settings.log" 2>&1 &
started+=($!)
wait_until 15000 xdotool search --name '^xscreensaver-settings$' >/dev/null || fail "the settings program did not open"
sleep 2  # its list fills after the window shows
screenshot settings-open >/dev/null
xdotool mousemove 100 298 click 1
sleep 0.5
xdotool type --delay 80 "Prism Chorus"
sleep 0.5
screenshot settings-found >/dev/null
wait_until 5000 grep -q '^selected:[[:space:]]*2$' "$home/.xscreensaver" \
  || fail "the settings program did not select Prism Chorus: $(grep '^selected' "$home/.xscreensaver")"
echo "ok: the settings program finds Prism Chorus in its list and selects it (entry 2 from 0)"
xdotool key Return
expect_saver_on_screen settings-preview
as_nobody "$home" xscreensaver-command -deactivate >/dev/null
grep -qF "$program" "$home/.xscreensaver" || fail "the settings program dropped the entry"
as_nobody "$home" xscreensaver-command -exit >/dev/null 2>&1 || true

# ---- a user with no list yet: the system's list, the saver last ------------------------------
fresh=$work/fresh
mkdir -p "$fresh"
chown nobody:nogroup "$fresh"
add "$fresh"
[ "$rc" -eq 0 ] || fail "no file yet: exit $rc: $out"
system_entries=$(awk '/^\*programs:/ {on = 1} on {n++; if ($0 !~ /\\$/) exit} END {print n - 1}' /etc/X11/app-defaults/XScreenSaver)
user_entries=$(awk '/^programs:/ {on = 1} on {n++; if ($0 !~ /\\$/) exit} END {print n - 1}' "$fresh/.xscreensaver")
[ "$user_entries" -eq $((system_entries + 1)) ] || fail "no file yet: $user_entries entries, the system has $system_entries"
tail -n 1 "$fresh/.xscreensaver" | grep -qF "\"Prism Chorus\"  $program --root" || fail "no file yet: our entry is not last"
[ "$(stat -c %U "$fresh/.xscreensaver")" = nobody ] || fail "the new file is not the user's"
[ "$(md5sum </etc/X11/app-defaults/XScreenSaver)" = "$system_before" ] || fail "the system's list changed"
echo "ok: with no file yet, the user's list is the system's $system_entries entries and the saver; the system's file is as it was"

# ---- run by root with the user's HOME (sudo keeps it), on a list with Windows' line ends ------
# continued to the end of the file: the file stays the user's, with its group and mode, and the
# list gains the entry without a second continuation.
sudo_home=$work/sudo-home
mkdir -p "$sudo_home"
printf 'mode:\t\tone\r\nprograms:\t\\\r\n  maze --root \\n\\\r\n' >"$sudo_home/.xscreensaver"
chown -R nobody:nogroup "$sudo_home"
chmod 640 "$sudo_home/.xscreensaver"
rc=0
out=$(env HOME="$sudo_home" "$work/prefix/bin/prism-chorus" --add-to-xscreensaver 2>&1) || rc=$?
[ "$rc" -eq 0 ] || fail "root with the user's HOME: exit $rc: $out"
[ "$(stat -c '%U:%G %a' "$sudo_home/.xscreensaver")" = "nobody:nogroup 640" ] \
  || fail "root with the user's HOME: the file is now $(stat -c '%U:%G %a' "$sudo_home/.xscreensaver")"
expected=$(printf 'mode:\t\tone\r\nprograms:\t\\\r\n  maze --root \\n\\\r\n\t\t\t\t"Prism Chorus"  %s --root\t\t    \\n\r\n.' "$program")
[ "$(cat "$sudo_home/.xscreensaver"; echo .)" = "$expected" ] \
  || fail "root with the user's HOME: the list became $(od -c "$sudo_home/.xscreensaver" | head -n 20)"
[ "$(ls -A "$sudo_home")" = .xscreensaver ] || fail "root with the user's HOME: left $(ls -A "$sudo_home")"
echo "ok: run by root with the user's HOME, the list (CRLF, continued to its end) gains one entry and stays nobody:nogroup 640"

# ---- a pipe where the list should be: refused at once, not waited on -------------------------
pipe_home=$work/pipe-home
mkdir -p "$pipe_home"
mkfifo "$pipe_home/.xscreensaver"
chown -R nobody:nogroup "$pipe_home"
rc=0
out=$(as_nobody "$pipe_home" timeout 10 "$work/prefix/bin/prism-chorus" --add-to-xscreensaver 2>&1) || rc=$?
[ "$rc" -ne 124 ] || fail "a pipe at ~/.xscreensaver: the program waited on it"
[ "$rc" -eq 1 ] && grep -qF "cannot read $pipe_home/.xscreensaver: not a plain file" <<<"$out" \
  || fail "a pipe at ~/.xscreensaver: exit $rc: $out"
[ -p "$pipe_home/.xscreensaver" ] || fail "a pipe at ~/.xscreensaver: it was replaced"
echo "ok: a pipe at ~/.xscreensaver: exit 1 at once, '$out'"

# ---- a home the user cannot write, and no home -----------------------------------------------
locked=$work/locked
mkdir -p "$locked"  # root's, 755: nobody reads it, cannot write it
add "$locked"
[ "$rc" -eq 1 ] || fail "read-only home: exit $rc: $out"
grep -qF "prism-chorus: cannot write $locked/.xscreensaver" <<<"$out" && grep -q "Permission denied" <<<"$out" \
  || fail "read-only home said: $out"
[ -z "$(ls -A "$locked")" ] || fail "read-only home: something was left: $(ls -A "$locked")"
echo "ok: a read-only home: exit 1, '$out'"
rc=0
out=$(env HOME=relative "$work/prefix/bin/prism-chorus" --add-to-xscreensaver 2>&1) || rc=$?
[ "$rc" -eq 1 ] && grep -q "HOME is not set to a full path" <<<"$out" || fail "relative HOME: exit $rc: $out"
echo "ok: a relative HOME: exit 1, '$out'"
echo "passed: xscreensaver_list"
