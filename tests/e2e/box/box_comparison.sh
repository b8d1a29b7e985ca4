#!/bin/bash
# The message box's picture without X beside the real X11 box: prism-chorus shows its boxes on
# a private Xvfb without a window manager (so each draws its own title strip), the box window
# is taken with `import -window`, and the comparison program (BoxComparison.cpp) paints the
# same box and checks every pixel. The password box; the same box with OK held down by the
# pointer (the pressed look); an error box with the stop mark; one whose text is broken into
# many lines (the lines break where the X11 box breaks them only if both measure alike). 2 when a tool is missing.
#   box_comparison.sh PRISM_CHORUS PRISM_BOX_COMPARISON
set -uo pipefail
PRISM=$1
comparison=$2
source "$(dirname "$0")/../lib.sh"
need_tools Xvfb xdotool xwininfo import convert
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-box.XXXXXX")
started=()
artifacts=${ARTIFACTS:-}
trap end_session EXIT
start_xvfb 1024x768x24

box_shown() { box=$(xdotool search --onlyvisible --name '^Prism Chorus$' 2>/dev/null | head -n 1); [ -n "$box" ]; }

# The colour of one pixel of the box window, "#RRGGBB".
window_pixel() {  # x y
  import -window "$box" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
# Whether the OK button (75x23, centred, 12 above the bottom) is painted: its frame black, and
# its top line light, or grey when it is held down.
button_painted() {  # #RRGGBB of the top line
  read -r _ _ w h < <(geometry "$box")
  local bx=$(((w - 75) / 2)) by=$((h - 12 - 23))
  [ "$(window_pixel "$bx" "$by")" = "#000000" ] && [ "$(window_pixel $((bx + 1)) $((by + 1)))" = "$1" ]
}

# Takes the box window and compares it with our picture of the box for this text.
compare_box() {  # name text icon pushed
  local name=$1 text=$2 icon=$3 pushed=$4
  import -window "$box" "$work/$name.png" || fail "$name: no screenshot of window $box"
  convert "$work/$name.png" -depth 8 "ppm:$work/$name.ppm" || fail "$name: cannot convert the screenshot"
  keep_artifact "$work/$name.png" "box_$name.png"
  local status=0
  "$comparison" "$work/$name.ppm" "$text" "Prism Chorus" "$icon" "$pushed" 1024 768 "$work/${name}_ours.ppm" || status=$?
  convert "$work/${name}_ours.ppm" "$work/${name}_ours.png" && keep_artifact "$work/${name}_ours.png" "box_${name}_ours.png"
  [ "$status" -eq 0 ] || fail "$name: the picture is not the window's"
  echo "ok: $name: our picture is the window's, pixel for pixel"
}

case_name=password_box
start_prism /a
wait_until 5000 box_shown || fail "no message window titled Prism Chorus"
wait_until 5000 button_painted "#FFFFFF" || fail "the box's button was not painted"
compare_box password_box "Password not supported" 0 0
# OK held down: the pointer on the button's middle (the button is 23 high, 12 above the box's
# bottom), the left button pressed.
read -r x y w h < <(geometry "$box")
xdotool mousemove $((x + w / 2)) $((y + h - 12 - 23 / 2)) mousedown 1
wait_until 5000 button_painted "#A0A0A0" || fail "OK does not look pressed while held down"
compare_box password_box_pushed "Password not supported" 0 1
xdotool mouseup 1
expect_exit_0 "$prism" 3000 "password box after a click on OK"

case_name=stop_box
start_prism /p abc
wait_until 5000 box_shown || fail "no error box titled Prism Chorus"
wait_until 5000 button_painted "#FFFFFF" || fail "the error box's button was not painted"
compare_box stop_box "'abc' is not a valid integer value" 1 0
xdotool key Return
expect_exit_0 "$prism" 3000 "error box after Enter"

case_name=wrapped_box
digits=$(head -c 2300 /dev/zero | tr '\0' 7)
start_prism /p "$digits"
wait_until 10000 box_shown || fail "no error box titled Prism Chorus for 2300 digits"
wait_until 5000 button_painted "#FFFFFF" || fail "the long error box's button was not painted"
compare_box wrapped_box "'$digits' is not a valid integer value" 1 0
xdotool key Return
expect_exit_0 "$prism" 3000 "long error box after Enter"
