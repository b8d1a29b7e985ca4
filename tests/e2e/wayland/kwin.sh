# Sourced by the Wayland end-to-end scripts, after ../lib.sh: a private headless KWin (KDE
# Plasma's compositor, run on its own without the rest of Plasma) with its own session bus,
# input through KWin's fake-input protocol, screenshots through KWin's D-Bus screenshot interface.
# The session's user, its folders and the clean-up are sway.sh's (session_begin, as_user,
# start_as_user, stage, session_end); this file sources it where the script has not.
# KWin reads the environment of the script's caller: $FAKE_INPUT_HELPER names the fake-input
# helper, $KWIN_SHOT the screenshot script (tests/e2e/wayland/kwin_shot.py unless set).
# kwin_start puts KWin's screenshots behind sway.sh's output_* functions (output_shot,
# output_shows, output_shows_colour, output_black, output_grab), so that checks written on
# them work on either compositor: a case runs one compositor, never both.

kwin_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
declare -F session_begin >/dev/null || source "$kwin_here/sway.sh"

# ---- KWin and its session bus ----------------------------------------------------------------

# Starts a headless KWin whose outputs are Virtual-0 (and Virtual-1 to its right, with two),
# each WxH logical pixels (1280x720 unless named; its mode is that times the scale) at the
# given scale (1 unless named, 1.5 allowed), on a private session bus. Ready when its Wayland socket exists and its screenshot
# interface answers; the socket goes to $wl_display, KWin's pid to $kwin_pid.
# /usr/bin/kwin_wayland carries a file capability (to raise its scheduling priority) that
# unprivileged containers refuse to honour at exec; a plain copy has none and runs.
kwin_start() {  # [WxH [outputs [scale]]]
  local mode=${1:-1280x720} outputs=${2:-1} scale=${3:-1} binary
  binary=$(command -v kwin_wayland) || { echo "kwin_wayland is missing (scripts/setup.sh installs it)" >&2; exit 2; }
  kwin_session_bus
  binary=$(stage "$binary")
  kwin_shot_script=$(stage "${KWIN_SHOT:-$kwin_here/kwin_shot.py}")
  # No permission checks: the fake-input helper and the screenshot script are not programs
  # KWin knows from an installed desktop entry.
  start_as_user kwin KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$binary" --virtual --width "${mode%x*}" --height "${mode#*x}" \
    --output-count "$outputs" --scale "$scale" --no-lockscreen --no-global-shortcuts --no-kactivities \
    --socket kwin-prism
  kwin_pid=$last_pid
  kwin_ready() {
    running "$kwin_pid" || { echo "KWin ended: $(tail -n 5 "$work/kwin.log")" >&2; exit 2; }
    [ -S "$wl_runtime/kwin-prism" ] && as_user dbus-send --session --print-reply --dest=org.kde.KWin \
      /org/kde/KWin/ScreenShot2 org.freedesktop.DBus.Introspectable.Introspect >/dev/null 2>&1
  }
  wl_display=kwin-prism
  wait_until 15000 kwin_ready || { echo "KWin did not start: $(tail -n 5 "$work/kwin.log")" >&2; exit 2; }
  kwin_screens=$outputs kwin_scale=$scale kwin_mode=$mode
  output_grab() { kwin_grab "$@"; }
  output_shot() { kwin_output_shot "$@"; }
  output_shows() { kwin_output_shows "$@"; }
  output_shows_colour() { kwin_output_shows_colour "$@"; }
  output_black() { kwin_output_black "$@"; }
}

# The private session bus KWin and the clients of this session share; its address joins the
# session's environment.
kwin_session_bus() {
  [ -z "${kwin_bus_pid:-}" ] || return 0
  start_as_user dbus dbus-daemon --session --nofork --address="unix:path=$wl_runtime/bus"
  kwin_bus_pid=$last_pid
  wait_until 5000 test -S "$wl_runtime/bus" || { echo "the session bus did not start: $(cat "$work/dbus.log")" >&2; exit 2; }
  session_environment+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$wl_runtime/bus")
}

# The outputs' names, as KWin calls them.
kwin_outputs() {  # -> Virtual-0 [Virtual-1]
  local n
  for ((n = 0; n < ${kwin_screens:-1}; n++)); do echo "Virtual-$n"; done
}

# ---- screenshots ---------------------------------------------------------------------------

# One output in its device pixels (KWin's native resolution, not its logical size) to a file:
# PNG, or PPM when the name ends in .ppm. --cursor draws the pointer in. 1 when KWin gave none.
kwin_grab() {  # output file [--cursor|-c]
  local raw="$work/grab.$$.ppm" cursor=
  [ -z "${3:-}" ] || cursor=--cursor
  as_user python3 "$kwin_shot_script" "$1" $cursor >"$raw" 2>>"$work/kwin-shot.log" || return 1
  case $2 in
  *.ppm) mv "$raw" "$2" ;;
  *) convert "$raw" "$2" && rm -f "$raw" ;;
  esac
}

# As sway.sh's output_shot: prints the path of the PNG, also kept as an artifact.
kwin_output_shot() {  # name output [-c]
  local path="$work/$1.png"
  kwin_grab "$2" "$path" ${3:+--cursor} || fail "KWin gave no screenshot of $2: $(tail -n 3 "$work/kwin-shot.log")"
  keep_artifact "$path" "${artifact_prefix:-}$1.png"
  echo "$path"
}

kwin_output_colours() {  # output -> its colours, one "#RRGGBB" a line
  kwin_grab "$1" "$work/poll.ppm" 2>/dev/null || return 1
  convert "$work/poll.ppm" -unique-colors -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | sort -u
}
kwin_output_shows() { [ "$(kwin_output_colours "$1")" = "$2" ]; }  # output colour: only that
kwin_output_shows_colour() { kwin_output_colours "$1" | grep -qi "$2"; }  # output colour: among them
kwin_output_black() {  # output: all black
  kwin_grab "$1" "$work/poll.ppm" 2>/dev/null || return 1
  { read -r _ && read -r _ && read -r _ && [ -z "$(tr -d '\0' | head -c 1)" ]; } <"$work/poll.ppm"
}

# ---- input ------------------------------------------------------------------------------------

# Whether the fake-input helper was built; a skip (77) when not.
kwin_needs_input() {
  [ -n "${FAKE_INPUT_HELPER:-}" ] && [ -x "$FAKE_INPUT_HELPER" ] ||
    { echo "SKIP: the fake-input helper was not built (libwayland-dev, wayland-scanner or plasma-wayland-protocols is missing)"; exit 77; }
}

# The fake-input helper, staged for the session's user once: $fake_input_helper.
kwin_input_helper() {
  [ -n "${fake_input_helper:-}" ] && return 0
  kwin_needs_input
  fake_input_helper=$(stage "$FAKE_INPUT_HELPER")
}

# Keys, pointer moves and clicks in one connection (fake_input_helper's steps, e.g.
# `motion_absolute 640 200 pause 300 move 11 0`, `key x`, `button left`). Positions are in
# KWin's logical global space.
fake_input() {  # step...
  kwin_input_helper
  as_user "$fake_input_helper" "$@" >>"$work/fake-input.log" 2>&1 || fail "fake_input_helper $* failed: $(tail -n 3 "$work/fake-input.log")"
}

# The same in the background, for a gesture the case paces with `await FILE` steps; its pid
# goes to $gesture, and fake_input_done waits for it.
fake_input_gesture() {  # step...
  kwin_input_helper
  as_user "$fake_input_helper" "$@" >>"$work/fake-input.log" 2>&1 &
  gesture=$!
  started+=("$gesture")
}
fake_input_done() { wait "$gesture" || fail "the fake-input helper failed: $(tail -n 3 "$work/fake-input.log")"; }

# ---- a terminal underneath --------------------------------------------------------------------

# A full-screen weston-terminal (foot crashes on KWin) on the first output whose shell writes
# every key it gets, at once, to $typed_file, and paints the screen a dark grey first (the
# terminal's own background is black, the saver's colour). Waits until it is drawn.
kwin_terminal() {
  typed_file=$work/home/typed
  : >"$typed_file"
  chown --reference="$work/home" "$typed_file"
  local shell=$work/bin/typed-shell
  # 48;5;235 is the 256-colour palette's grey #262626. The terminal clears to its own black
  # whatever the colour, so the screen is filled with grey blanks instead (wrapping, some
  # 16000 cells: more than the screen holds at its default font).
  printf '#!/bin/sh\nprintf "\\033[48;5;235m%%16000s" ""\nstty -icanon -echo min 1\nexec cat >"%s"\n' \
    "$typed_file" >"$shell"
  chmod 755 "$shell"
  start_as_user weston-terminal weston-terminal --fullscreen --shell="$shell"
  wait_until 8000 kwin_output_shows_colour Virtual-0 '#262626' || fail "the terminal is not drawn full screen"
}
