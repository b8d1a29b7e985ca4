# Sourced by the Wayland end-to-end scripts, after ../lib.sh: a private headless gnome-shell (or
# bare mutter) with the session it needs, keys, pointer moves and clicks, and screenshots. The
# session's user, its folders and its processes are sway.sh's (sourced here when it was not).
# Neither compositor offers virtual-input or screencopy protocols: input goes through mutter's
# RemoteDesktop interface and pictures through gnome-shell's Screenshot interface or, on bare
# mutter, a ScreenCast stream read with pipewiresrc; gnome_input.py does both.

declare -F session_begin >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/sway.sh"

# ---- the session ---------------------------------------------------------------------------

# Starts the session's buses (mutter wants a system bus too: a second private bus stands in),
# PipeWire and WirePlumber (the screen-cast streams that input and pictures hang on), then
# gnome-shell, or bare mutter when the first word is "mutter", with one virtual monitor per
# size given (1280x720 when none). Ready when its Wayland socket and its RemoteDesktop
# interface are there; gnome-shell starts in the Activities overview, and one Escape leaves it.
# Sets $wl_display, $gnome_pid and $gnome_kind (gnome-shell or mutter).
gnome_start() {  # [mutter] [WxH...]
  gnome_kind=gnome-shell
  if [ "${1:-}" = mutter ]; then gnome_kind=mutter; shift; fi
  local sizes=("$@") monitors=() size
  [ ${#sizes[@]} -gt 0 ] || sizes=(1280x720)
  for size in "${sizes[@]}"; do monitors+=(--virtual-monitor "$size"); done
  gnome_input_script=$(stage "$(dirname "${BASH_SOURCE[0]}")/gnome_input.py")

  # Settings from a key file of the session's (no dconf service): no animations, since a test
  # waits for what the shell shows, not for its easing.
  mkdir -p "$work/home/.config/glib-2.0/settings"
  printf '[org/gnome/desktop/interface]\nenable-animations=false\n' >"$work/home/.config/glib-2.0/settings/keyfile"
  chown -R --reference="$work/home" "$work/home/.config"
  session_environment+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$wl_runtime/bus"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$wl_runtime/system-bus" XDG_SESSION_TYPE=wayland
    XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1)
  # Buses that start no services on demand: the shell would otherwise wait for a dozen it can
  # do without here (calendars, accounts, portals, volume monitors), some 15 s.
  cp "$(dirname "${BASH_SOURCE[0]}")/../session-bus.conf" "$work/bus.conf"
  chmod 644 "$work/bus.conf"
  start_as_user system-bus dbus-daemon --config-file="$work/bus.conf" --nofork --address="unix:path=$wl_runtime/system-bus"
  start_as_user session-bus dbus-daemon --config-file="$work/bus.conf" --nofork --address="unix:path=$wl_runtime/bus"
  wait_until 5000 eval '[ -S "$wl_runtime/bus" ] && [ -S "$wl_runtime/system-bus" ]' ||
    { echo "the session's buses did not start" >&2; exit 2; }
  start_as_user pipewire pipewire
  start_as_user wireplumber wireplumber

  local display=gnome-prism
  if [ "$gnome_kind" = mutter ]; then
    start_as_user mutter mutter --headless "${monitors[@]}" --wayland --no-x11 --wayland-display "$display"
  else
    start_as_user gnome-shell gnome-shell --headless "${monitors[@]}" --wayland --no-x11 --wayland-display "$display"
  fi
  gnome_pid=$last_pid
  gnome_ready() {
    running "$gnome_pid" || { echo "$gnome_kind ended: $(tail -n 5 "$work/$gnome_kind.log")" >&2; exit 2; }
    [ -S "$wl_runtime/$display" ] && bus_has org.gnome.Mutter.RemoteDesktop &&
      { [ "$gnome_kind" = mutter ] || bus_has org.gnome.Shell.Screenshot; }
  }
  wait_until 20000 gnome_ready || { echo "$gnome_kind did not start: $(tail -n 5 "$work/$gnome_kind.log")" >&2; exit 2; }
  wl_display=$display
  if [ "$gnome_kind" = gnome-shell ]; then
    wait_until 15000 overview_is true || { echo "gnome-shell did not come up in its overview" >&2; exit 2; }
    gnome_input key esc
    wait_until 5000 overview_is false || { echo "Escape did not leave gnome-shell's overview" >&2; exit 2; }
  fi
}

bus_has() {  # name: whether it is owned on the session bus
  as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# Whether gnome-shell's Activities overview is shown (true) or not (false), as the shell says.
overview_is() {  # true|false
  as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null |
    grep -q "<$1>"
}

# ---- input -------------------------------------------------------------------------------

# Runs gnome_input.py's steps (key, press, release, move, to, click, down, up, pause, await)
# through one RemoteDesktop session: one run is one gesture of one set of devices.
gnome_input() {  # step...
  as_user /usr/bin/python3 "$gnome_input_script" "$@" >"$work/gnome-input.out" 2>&1 ||
    fail "gnome_input $* failed: $(tail -n 3 "$work/gnome-input.out")"
}

# The same in the background, for a gesture that waits for the test (await); the pid goes to
# $gesture. gesture_done checks that it went through.
gnome_gesture() {  # step...
  start_as_user gesture /usr/bin/python3 "$gnome_input_script" "$@"
  gesture=$last_pid
}
gesture_done() { wait "$gesture" || fail "the input gesture failed: $(tail -n 3 "$work/gesture.log")"; }

# ---- screenshots ---------------------------------------------------------------------------

# A screenshot of the whole screen in device pixels: gnome-shell's own, or one frame of a
# screen-cast stream of the first monitor on bare mutter. Prints the path of the PNG.
# With "pointer" gnome-shell draws the pointer in.
gnome_take() {  # path [pointer]
  local step=shot
  [ -z "${2:-}" ] || step=pointer-shot
  [ "$gnome_kind" = gnome-shell ] || step=record
  rm -f "$1"
  as_user /usr/bin/python3 "$gnome_input_script" "$step" "$1" >"$work/gnome-shot.out" 2>&1 && [ -s "$1" ]
}

# A screenshot kept as an artifact (with the pointer drawn in when asked): prints its path.
gnome_shot() {  # name [pointer]
  local path="$work/home/$1.png"
  gnome_take "$path" "${2:-}" || fail "no screenshot: $(tail -n 3 "$work/gnome-shot.out")"
  keep_artifact "$path" "${artifact_prefix:-}$1.png"
  echo "$path"
}

# The colours of a screenshot taken now, for waits; not kept.
gnome_colours() {
  gnome_take "$work/home/poll.png" 2>/dev/null || return 1
  convert "$work/home/poll.png" -unique-colors -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | sort -u
}

# Whether the screen shows the given colour somewhere.
gnome_shows_colour() {  # colour
  gnome_colours | grep -qix "$1"
}

# Whether the screen is covered by the saver: black everywhere but the band in the middle of
# a monitor of the given height (720 unless named); with notes in it when asked.
gnome_covered() {  # [with-notes [height]]
  local shot=$work/home/poll.png width height top bottom
  gnome_take "$shot" 2>/dev/null || return 1
  read -r width height < <(image_size "$shot")
  read -r top bottom < <(band_of "${2:-$height}" 1)
  [ "$(colours_in "$shot" 0 0 "$width" "$top")" = '#000000' ] || return 1
  [ "$(colours_in "$shot" 0 $((bottom + 1)) "$width" $((height - bottom - 1)))" = '#000000' ] || return 1
  [ -z "${1:-}" ] || [ "$(colours_in "$shot" 0 "$top" "$width" $((bottom - top + 1)) | wc -l)" -gt 1 ]
}

# ---- a terminal underneath -----------------------------------------------------------------

# A full-screen foot terminal whose shell writes every key it gets, at once, to $typed_file
# (as sway.sh's start_terminal). Waits until its colour fills the screen's corners.
gnome_terminal() {
  typed_file=$work/home/typed
  : >"$typed_file"
  chown --reference="$work/home" "$typed_file"
  start_as_user foot foot --fullscreen -o 'colors.background=111111' sh -c "stty -icanon -echo min 1; exec cat >'$typed_file'"
  terminal_fills() {
    gnome_take "$work/home/poll.png" 2>/dev/null &&
      [ "$(colours_in "$work/home/poll.png" 0 680 40 40)" = '#111111' ] &&
      [ "$(colours_in "$work/home/poll.png" 1240 680 40 40)" = '#111111' ]
  }
  wait_until 10000 terminal_fills || fail "the terminal did not come up full screen"
}
