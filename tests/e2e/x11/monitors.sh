#!/usr/bin/env bash
# The full-screen saver on a screen of two monitors, one end-to-end case named by $1: an Xvfb
# of its own whose X screen RandR splits into two monitors (xrandr --setmonitor, the monitor
# list of RandR 1.5, which is also what the server tells Xinerama clients), the real
# prism-chorus ($PRISM) driven with xdotool and checked with xwininfo and ImageMagick. The
# notes fly on the primary monitor only; the other one is black; the input rules hold over
# both. Screenshots are kept in $ARTIFACTS for a person to look at.
set -euo pipefail

: "${PRISM:?PRISM must name the prism-chorus binary}"
case_name=${1:?which case}
artifacts=${ARTIFACTS:-}
artifact_prefix=monitors_${case_name}_

source "$(dirname "$0")/../lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-e2e.XXXXXX")
export XDG_RUNTIME_DIR=$work
started=()
trap end_session EXIT

fail() {
  echo "FAIL [monitors $case_name]: $*" >&2
  if [ -s "$work/prism.log" ]; then echo "--- prism-chorus output:" >&2; cat "$work/prism.log" >&2; fi
  exit 1
}

need_tools Xvfb xrandr xdotool xwininfo import convert

# The layouts, each "screen primary other": the X screen, then the two monitors as
# WxH+X+Y. Stacked: the primary on top, as on a desk with a second monitor above the laptop's
# (the old band sat across their seam). Side by side: the primary on the right and larger, so
# that neither its corner nor its size is the X screen's.
layout_of() {
  case $1 in
    stacked) echo "1024x1536x24 1024x768+0+0 1024x768+0+768" ;;
    side_by_side) echo "1824x768x24 1024x768+800+0 800x600+0+0" ;;
    *) fail "no layout $1" ;;
  esac
}

# Starts the X server and splits it into the layout's monitors; the primary's corner and size
# go to px, py, pw, ph, the other's to ox, oy, ow, oh.
start_monitors() {  # layout
  local screen primary other
  read -r screen primary other < <(layout_of "$1")
  # -retro: the root window shows the old grey weave, a desktop that is not black.
  start_xvfb "$screen" -retro
  read -r pw ph px py < <(tr 'x+' '  ' <<<"$primary")
  read -r ow oh ox oy < <(tr 'x+' '  ' <<<"$other")
  # w/mmw x h/mmh +x +y; the first monitor named takes the server's one output, the star marks
  # the primary.
  xrandr --setmonitor '*primary' "$pw/300x$ph/200+$px+$py" screen >/dev/null
  xrandr --setmonitor other "$ow/300x$oh/200+$ox+$oy" none >/dev/null
  [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "RandR does not list two monitors"
}

start_prism() {
  "$PRISM" "$@" >>"$work/prism.log" 2>&1 &
  prism=$!
  started+=("$prism")
}

visible_window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(visible_window_of "$1")" ]; }

# Starts the full-screen saver with the pointer at x, y of the root window and waits for it.
start_saver_at() {  # x y
  xdotool mousemove "$1" "$2"
  start_prism /s
  wait_until 5000 has_window "$prism" || fail "no saver window appeared"
  saver_window=$(visible_window_of "$prism")
  sleep 0.5  # the saver takes its start position before it shows; let it settle on its first frames
}

# ---- what the monitors show --------------------------------------------------------------

# The saver lies on the primary monitor alone, the notes fly in its band (rows 304-463 of a
# 768-row monitor) and nothing else shows anywhere: the other monitor is black, where before
# the saver the desktop (the root window's grey weave) showed.
looks_case() {
  start_monitors "$1"
  local before shot
  before=$(screenshot before)
  [ "$(colours_in "$before" "$ox" "$oy" "$ow" "$oh" | wc -l)" -gt 1 ] \
    || fail "the other monitor is all one colour before the saver: nothing to cover"
  start_saver_at $((px + 500)) $((py + 400))
  read -r x y w h < <(geometry "$saver_window")
  [ "$x $y $w $h" = "$px $py $pw $ph" ] \
    || fail "saver window at $x,$y size ${w}x$h, not on the primary monitor ${pw}x$ph+$px+$py"
  xwininfo -id "$saver_window" | grep -q 'Override Redirect State: yes' || fail "saver window is managed"
  # The first notes come in from the right edge of the primary monitor's band.
  notes_in_band() {
    shot=$(screenshot saver)
    [ "$(colours_in "$shot" "$px" $((py + 304)) "$pw" 160 | wc -l)" -gt 1 ]
  }
  wait_until 5000 notes_in_band || fail "no notes in the primary monitor's band"
  only_colour '#000000' "$shot" "$ox" "$oy" "$ow" "$oh"
  echo "ok: the other monitor ${ow}x$oh+$ox+$oy is black"
  only_colour '#000000' "$shot" "$px" "$py" "$pw" 304
  only_colour '#000000' "$shot" "$px" $((py + 464)) "$pw" $((ph - 464))
  echo "ok: the notes fly in the band of the primary monitor ${pw}x$ph+$px+$py and nowhere else"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
}

# Without RandR nothing is known of monitors: the saver covers the whole X screen, as it
# always did.
no_randr_case() {
  start_xvfb 1824x768x24 -extension RANDR
  start_saver_at 500 400
  read -r x y w h < <(geometry "$saver_window")
  [ "$x $y $w $h" = "0 0 1824 768" ] || fail "saver window at $x,$y size ${w}x$h, not the whole 1824x768 screen"
  echo "ok: without RandR the saver covers the whole screen"
  xdotool mousemove 511 400
  expect_exit_0 "$prism" 3000 "saver after a move of 11 px"
}

# The windows the program centres on the screen (the password request's message box, the
# settings dialog) stand in the middle of the primary monitor, where the saver is, not across
# the monitors' seam.
box_window() { xdotool search --onlyvisible --name '^Prism Chorus$' 2>/dev/null | head -n 1; }
dialog_window() { visible_window_of "$prism"; }
centred_case() {  # switch what finder closer
  start_monitors side_by_side
  export XDG_CONFIG_HOME=$work/config
  start_prism "$1"
  local window=
  found() { window=$("$3"); [ -n "$window" ]; }
  wait_until 5000 found "$@" || fail "no $2 appeared"
  read -r x y w h < <(geometry "$window")
  local dx=$((px + (pw - w) / 2 - x)) dy=$((py + (ph - h) / 2 - y))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] \
    || fail "the $2 at $x,$y size ${w}x$h is not in the middle of the primary monitor ${pw}x$ph+$px+$py"
  echo "ok: the $2 is in the middle of the primary monitor"
  sleep 0.3
  "$4" "$x" "$y"
  expect_exit_0 "$prism" 3000 "$2 after its closing"
}
press_enter() { xdotool key Return; }
click_cancel() { xdotool mousemove $(($1 + 177)) $(($2 + 196)) click 1; }  # the dialog's cancel button

# ---- input over the other monitor --------------------------------------------------------

# Each step is an xdotool command and what must follow it: "keeps" (still running 1.5 s
# later) or "ends" (exit 0). The pointer starts at (sx, sy) of the other monitor, or of the
# primary with "from_primary".
input_case() {  # layout start steps...
  start_monitors "$1"
  local sx=$((ox + 300)) sy=$((oy + 300))
  [ "$2" = from_primary ] && sx=$((px + 500)) sy=$((py + 400))
  shift 2
  start_saver_at "$sx" "$sy"
  local step action expect
  for step in "$@"; do
    action=${step%:*} expect=${step##*:}
    # Positions are written relative to the start: "move DX DY".
    if [[ $action == move\ * ]]; then
      read -r _ dx dy <<<"$action"
      action="mousemove $((sx + dx)) $((sy + dy))"
    fi
    # shellcheck disable=SC2086  # an xdotool command and its words
    xdotool $action
    if [ "$expect" = keeps ]; then
      sleep 1.5
      running "$prism" || fail "'$action' ended the saver"
      echo "ok: '$action' keeps the saver running"
    else
      expect_exit_0 "$prism" 3000 "saver after '$action'"
      return
    fi
  done
  fail "the last step must end the saver"
}

case "$case_name" in
  stacked_looks_right) looks_case stacked ;;
  side_by_side_looks_right) looks_case side_by_side ;;
  no_randr_whole_screen) no_randr_case ;;
  box_on_primary) centred_case /a "message box" box_window press_enter ;;
  dialog_on_primary) centred_case /c "settings dialog" dialog_window click_cancel ;;
  # From the primary onto the other monitor: far more than 10 px.
  move_onto_other_closes) input_case stacked from_primary "move 0 500:ends" ;;
  # Started over the other monitor, moves there are measured from there, as over the saver.
  move_on_other_10_keeps_11_closes) input_case side_by_side from_other "move 10 10:keeps" "move 11 0:ends" ;;
  move_on_other_11_up_closes) input_case stacked from_other "move 0 -11:ends" ;;
  key_over_other_closes) input_case side_by_side from_other "key a:ends" ;;
  clicks_on_other) input_case stacked from_other "click 3:keeps" "click 2:keeps" "click 1:ends" ;;
  *) fail "no case $case_name" ;;
esac
