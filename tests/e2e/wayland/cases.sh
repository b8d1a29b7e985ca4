#!/usr/bin/env bash
# One end-to-end case of the Linux program on Wayland, named by $1: it starts a headless sway of
# its own (weston for the cases without layer shell or xdg-decoration), runs the real prism-chorus ($PRISM) as that
# compositor's user, drives it with wtype and our virtual pointer ($POINTER_HELPER) and checks
# it with grim screenshots. The gnome_* cases run headless gnome-shell or bare mutter instead,
# with input and screenshots through their own interfaces (gnome.sh). The cases live in
# cases/, one file per concern. Everything started here is ended on the way out, also on failure.
# Screenshots are kept in $ARTIFACTS for a person to look at. A case skips (77) only where the
# machine lacks a tool it needs.
set -euo pipefail

: "${PRISM:?PRISM must name the prism-chorus binary}"
case_name=${1:?which case}
artifacts=${ARTIFACTS:-}
artifact_prefix=$case_name-
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../lib.sh"
source "$here/sway.sh"
source "$here/gnome.sh"

# What a case needs that the machine may lack: a skip, said plainly, never a silent pass.
needs() {  # tool...
  local missing
  missing=$( (need_tools "$@") 2>&1) || { echo "SKIP: $missing"; exit 77; }
}
needs_keyboard_helper() {
  [ -n "${KEYBOARD_HELPER:-}" ] && [ -x "$KEYBOARD_HELPER" ] ||
    { echo "SKIP: the keyboard helper was not built (libwayland-dev and wayland-scanner are missing)"; exit 77; }
  keyboard_helper=$(stage "$KEYBOARD_HELPER")
}
needs_pointer_helper() {
  [ -n "${POINTER_HELPER:-}" ] && [ -x "$POINTER_HELPER" ] ||
    { echo "SKIP: the pointer helper was not built (libwayland-dev and wayland-scanner are missing)"; exit 77; }
  pointer_helper=$(stage "$POINTER_HELPER")
}
if [ "$case_name" = weston_fallback ] || [ "$case_name" = dialog_weston ]; then
  needs weston weston-info weston-screenshooter
elif [[ $case_name == kwin_* ]]; then
  needs kwin_wayland weston-terminal dbus-daemon dbus-send python3 compare
  # The session's programs see the system's python3 (session_begin's PATH), not the caller's.
  env PATH=/usr/local/bin:/usr/bin:/bin python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus is missing (KWin's screenshots)"; exit 77; }
  source "$here/kwin.sh"
  kwin_needs_input
elif [[ $case_name == gnome_* ]]; then
  needs gnome-shell mutter pipewire wireplumber dbus-daemon gdbus gst-launch-1.0 foot
  /usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "SKIP: python3-dbus or python3-gi is missing"; exit 77; }
else
  needs sway swaymsg grim wtype foot jq
fi
[ "$case_name" != harness ] || needs weston-simple-shm
needs convert identify setpriv
if [ "${PRISM_WAYLAND:-1}" = 0 ] && [ "$case_name" != harness ]; then
  echo "SKIP: prism-chorus was built without its Wayland backend (libwayland-dev or wayland-protocols missing)"
  exit 77
fi

# Under /tmp, which every user may pass through: the compositor's user must reach it.
work=$(mktemp -d /tmp/prism-e2e-wl.XXXXXX)
started=()
trap session_end EXIT
session_begin
# The copy of the program the session's user can run.
PRISM=$(stage "$PRISM")

# Starts prism-chorus (lib.sh's start_prism) as the session's user in the session's
# environment, with the given arguments; environment words (NAME=VALUE) may come first. Its
# pid goes to $saver; each run logs to a file of its own, prism-N.log.
runs=0
run_prism() {  # [NAME=VALUE...] [arguments]
  local settings=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do settings+=("$1"); shift; done
  runs=$((runs + 1))
  prism_log=$work/prism-$runs.log
  prism_wrapper=(${wl_as[@]+"${wl_as[@]}"} env -i "${session_environment[@]}"
    ${wl_display:+WAYLAND_DISPLAY=$wl_display} ${settings[@]+"${settings[@]}"})
  start_prism "$@"
  saver=$prism
}

# cases/shared.sh holds what the cases share.
for concern in shared harness input outputs starters backends dialog kwin gnome idle; do
  # shellcheck source=/dev/null
  source "$here/cases/$concern.sh"
done

declare -F "case_$case_name" >/dev/null || fail "no case named $case_name"
"case_$case_name"
echo "passed: $case_name"
