# Sourced by the Wayland end-to-end scripts, after ../lib.sh: a private headless sway (and,
# for the case without layer shell, weston), the programs run as its user, outputs, screenshots,
# keys and the pointer.
# sway refuses to run as root, so when the script is root (as in CI) the compositor and every
# client of it run as `nobody` with a runtime folder of their own (mode 0700, as Wayland wants);
# otherwise they run as the script's user. The sourcing script sets $work as for ../lib.sh;
# session_begin makes it reachable for that user and sets up the folders below it:
#   $work/bin    copies of the programs under test, so a build folder that user cannot read
#                (a clone in /root) does not matter
#   $work/home   HOME and XDG_CONFIG_HOME of that user (it may write here)
#   $work/run    XDG_RUNTIME_DIR: the compositor's sockets, the program's lock
# `trap session_end EXIT` ends every process of the session (also what sway or an idle daemon
# started, found by that runtime folder) and then does what ../lib.sh's end_session does.

# ---- the session's user -----------------------------------------------------------------

session_begin() {
  chmod 755 "$work"
  mkdir -p "$work/bin" "$work/home" "$work/run"
  chmod 700 "$work/run"
  if [ "$(id -u)" -eq 0 ]; then
    wl_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody:nogroup "$work/home" "$work/run"
  else
    wl_as=()
  fi
  wl_runtime=$work/run
  wl_display=
  session_environment=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    XDG_RUNTIME_DIR="$wl_runtime" LANG=C.UTF-8 SWAYSOCK="$wl_runtime/sway-ipc.sock")
  as_user test -x "$work/bin" || { echo "the session's user cannot reach $work" >&2; exit 2; }
}

# Runs a command as the session's user with a clean environment: the session's folders, the
# compositor's socket once there is one, and whatever NAME=VALUE words come first.
as_user() {  # [NAME=VALUE...] command...
  ${wl_as[@]+"${wl_as[@]}"} env -i "${session_environment[@]}" ${wl_display:+WAYLAND_DISPLAY=$wl_display} "$@"
}

# Starts a command as the session's user in the background, its output in $work/NAME.log;
# its pid goes to $last_pid and to $started. The subshell becomes the command (exec), so the
# pid is the program's own: signals sent to it reach the program.
start_as_user() {  # name [NAME=VALUE...] command...
  local name=$1
  shift
  # Every signal at its default, as from a terminal: a script's background job starts with
  # SIGINT ignored, and a program keeps what it was given.
  (exec ${wl_as[@]+"${wl_as[@]}"} env --default-signal -i "${session_environment[@]}" \
    ${wl_display:+WAYLAND_DISPLAY=$wl_display} "$@") >>"$work/$name.log" 2>&1 &
  last_pid=$!
  started+=("$last_pid")
}

# A copy of a program the session's user can run; prints its path.
stage() {  # path
  local copy
  copy="$work/bin/$(basename "$1")"
  cp "$1" "$copy"
  chmod 755 "$copy"
  echo "$copy"
}

# Every process whose environment names this session's runtime folder is ours: the ones we
# started, and what they started in turn (swaybg by sway, the saver by swayidle, a shell in
# the terminal), wherever they were reparented.
session_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" != $$ ] || continue
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$wl_runtime" && echo "$pid"
  done
  return 0
}

session_end() {
  local pid
  if [ -n "${wl_runtime:-}" ]; then
    for pid in $(session_processes); do kill -KILL "$pid" 2>/dev/null || true; done
  fi
  end_session
}

# ---- sway ------------------------------------------------------------------------------

# Starts a headless sway whose first output is HEADLESS-1 at the given mode (1280x720 unless
# named), every output's background a dark blue (#203040, so that "covered" means something:
# sway's own is grey, never black) and the lines given added to its config. Ready when its IPC
# answers; its Wayland socket goes to $wl_display.
sway_start() {  # [WxH [config lines...]]
  local mode=${1:-1280x720} line
  [ $# -gt 0 ] && shift
  {
    echo "xwayland disable"
    echo "default_border none"
    echo "output * background #203040 solid_color"
    echo "output HEADLESS-1 resolution $mode position 0 0"
    for line in "$@"; do echo "$line"; done
  } >"$work/sway.config"
  chmod 644 "$work/sway.config"
  start_as_user sway WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.config"
  sway_pid=$last_pid
  if ! wait_until 10000 sway_ready; then
    echo "sway did not start: $(tail -n 5 "$work/sway.log")" >&2
    exit 2
  fi
  # The background is drawn by swaybg, which sway starts on its own; wait for its colour.
  wait_until 5000 output_shows HEADLESS-1 '#203040' || { echo "sway's background did not show" >&2; exit 2; }
}

sway_ready() {
  local socket
  running "$sway_pid" || { echo "sway ended: $(tail -n 5 "$work/sway.log")" >&2; exit 2; }
  for socket in "$wl_runtime"/wayland-[0-9]*; do
    [ -S "$socket" ] || continue
    wl_display=${socket##*/}
    break
  done
  [ -n "$wl_display" ] || return 1
  as_user swaymsg -t get_version >/dev/null 2>&1
}

sway_do() {  # swaymsg arguments: the command must succeed
  as_user swaymsg "$@" >"$work/swaymsg.out" 2>&1 || fail "swaymsg $*: $(cat "$work/swaymsg.out")"
}

output_names() { as_user swaymsg -t get_outputs -r | jq -r '.[].name'; }

# Adds a headless output (sway names it); prints its name.
output_create() {
  local before after
  before=$(output_names)
  sway_do create_output
  after=$(output_names)
  comm -13 <(echo "$before" | sort) <(echo "$after" | sort) | head -n 1
}

# Sets an output's mode in device pixels and its scale, and waits until sway reports them.
# The scale is written as jq prints it: 1, 2, 1.5.
output_mode() {  # name WxH [scale] [x y]
  local name=$1 mode=$2 scale=${3:-1} command
  command="output $name resolution $mode scale $scale"
  [ $# -ge 5 ] && command="$command position $4 $5"
  sway_do "$command"
  output_is() {
    [ "$(as_user swaymsg -t get_outputs -r |
      jq -r --arg n "$name" \
        '.[] | select(.name == $n) | "\(.current_mode.width)x\(.current_mode.height) \(.scale)"')" \
      = "$mode $scale" ]
  }
  wait_until 3000 output_is || fail "output $name did not take $mode at scale $scale"
}

# ---- screenshots ---------------------------------------------------------------------------

# A screenshot of one output in its device pixels (grim; -c draws the pointer in): prints the
# path of the PNG, also kept as an artifact.
output_shot() {  # name output [-c]
  local path="$work/$1.png"
  as_user grim ${3:+-c} -o "$2" - >"$path" || fail "grim could not take output $2"
  keep_artifact "$path" "${artifact_prefix:-}$1.png"
  echo "$path"
}

# One output's screenshot as a PNG file, for the checks that look at it; 1 when none came.
output_grab() {  # output file [-c]
  as_user grim ${3:+-c} -o "$1" - >"$2" 2>/dev/null
}

# Whether an output shows only the given colour; the screenshot is not kept.
output_shows() {  # output colour
  local found
  found=$(as_user grim -o "$1" - 2>/dev/null | convert - -unique-colors -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | sort -u)
  [ "$found" = "$2" ]
}

# Whether an output is all black, read fast enough to time: a raw PPM screenshot whose pixel
# bytes are all zero.
output_black() {  # output
  as_user grim -t ppm -o "$1" - 2>/dev/null | {
    local magic
    read -r magic && read -r _ && read -r _ && [ "$magic" = P6 ] && [ -z "$(tr -d '\0' | head -c 1)" ]
  }
}

image_size() { identify -format '%w %h\n' "$1"; }  # png -> "width height"

# The rows [top, bottom] of a screenshot that hold anything but black: "top bottom", or
# nothing when all is black.
lit_rows() {  # png
  # A black border keeps the corners black, so the bounding box is always of what is lit.
  convert "$1" -fill white +opaque black -bordercolor black -border 1 -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 > 0 && $2 > 0 {print $4 - 1, $4 + $2 - 2}'
}

# ---- input ----------------------------------------------------------------------------------

# Types text, or presses a key by its XKB name with -k, through a virtual keyboard (wtype).
# wtype's own pause first: without it the first key can reach the client before the keymap.
type_keys() {  # text | -k name
  as_user wtype -s 300 "$@" || fail "wtype $* failed"
}

# Moves and clicks through our virtual-pointer helper: pointer_helper's steps.
pointer() {  # step...
  as_user "$pointer_helper" "$@" || fail "pointer_helper $* failed"
}

# ---- a terminal underneath ------------------------------------------------------------------

# A full-screen foot terminal on the focused output whose shell writes every key it gets, at
# once (no line editing, no echo), to $typed_file. Environment words (NAME=VALUE) are passed
# to foot. Waits until sway shows it full screen and drawn.
start_terminal() {  # [NAME=VALUE...]
  typed_file=$work/home/typed
  : >"$typed_file"
  chown --reference="$work/home" "$typed_file"
  start_as_user foot "$@" foot -o 'colors.background=111111' sh -c "stty -icanon -echo min 1; exec cat >'$typed_file'"
  terminal_full_screen() {
    as_user swaymsg '[app_id=foot] fullscreen enable' >/dev/null 2>&1 &&
      as_user swaymsg -t get_tree -r |
      jq -e '[.. | objects | select(.app_id? == "foot" and .fullscreen_mode == 1)] | length == 1' >/dev/null
  }
  wait_until 5000 terminal_full_screen || fail "the terminal did not come up full screen"
  wait_until 5000 output_shows_colour HEADLESS-1 '#111111' || fail "the terminal is not drawn"
}

output_shows_colour() {  # output colour: the colour is among the output's
  as_user grim -o "$1" - 2>/dev/null | convert - -unique-colors -depth 8 txt:- 2>/dev/null | grep -qi "$2"
}

typed() { cat "$typed_file"; }  # what reached the terminal

# ---- weston ----------------------------------------------------------------------------------

# A headless weston (no layer shell) on a socket of its own, as the session's user; the socket
# goes to $wl_display. It renders with pixman, so that there are pixels to take, and runs with
# --debug, which lets weston-screenshooter take them.
weston_start() {  # WxH
  local width=${1%x*} height=${1#*x}
  start_as_user weston weston --backend=headless-backend.so --socket=weston-prism \
    --width="$width" --height="$height" --use-pixman --debug --idle-time=0
  weston_pid=$last_pid
  weston_ready() {
    running "$weston_pid" || { echo "weston ended: $(tail -n 5 "$work/weston.log")" >&2; exit 2; }
    [ -S "$wl_runtime/weston-prism" ] && as_user weston-info >/dev/null 2>&1
  }
  wl_display=weston-prism
  wait_until 10000 weston_ready || { echo "weston did not start: $(tail -n 5 "$work/weston.log")" >&2; exit 2; }
}

# A screenshot of weston's whole screen (weston-screenshooter, which writes into its working
# folder): prints the path of the PNG, also kept as an artifact.
weston_shot() {  # name
  local folder=$work/home/shots path="$work/$1.png"
  rm -rf "$folder"
  mkdir "$folder"
  chown --reference="$work/home" "$folder"
  as_user sh -c 'cd "$1" && exec weston-screenshooter' sh "$folder" >/dev/null 2>&1 ||
    fail "weston-screenshooter failed"
  mv "$folder"/*.png "$path" || fail "weston-screenshooter wrote no picture"
  keep_artifact "$path" "${artifact_prefix:-}$1.png"
  echo "$path"
}
