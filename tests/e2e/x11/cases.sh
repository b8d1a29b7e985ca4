#!/usr/bin/env bash
# One end-to-end case of the Linux program, named by $1: it starts an Xvfb of its own, runs
# the real prism-chorus ($PRISM) against it, drives it with xdotool and checks it with
# xwininfo and ImageMagick. Everything started here is killed on the way out, also on failure.
# Screenshots are kept in $ARTIFACTS for a person to look at.
set -euo pipefail

: "${PRISM:?PRISM must name the prism-chorus binary}"
: "${HOST:?HOST must name the preview host helper}"
case_name=${1:?which case}
artifacts=${ARTIFACTS:-}

source "$(dirname "$0")/../lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-e2e.XXXXXX")
# The single-preview lock lives here, so parallel cases do not see each other's previews.
export XDG_RUNTIME_DIR=$work
started=()
host_log=$work/prism.log
trap end_session EXIT

need_tools Xvfb xdotool xwininfo import convert

visible_window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(visible_window_of "$1")" ]; }

# Starts the full-screen saver with the pointer at 500, 400 and waits for its window.
start_saver() {
  xdotool mousemove 500 400
  start_prism /s
  wait_until 5000 has_window "$prism" || fail "no saver window appeared"
  saver_window=$(visible_window_of "$prism")
  sleep 0.3  # the saver takes its start position before it shows; let it settle on its first frames
}

# Our message box (captioned "Prism Chorus"), once it shows: its id goes to $box.
box_shown() { box=$(xdotool search --onlyvisible --name '^Prism Chorus$' 2>/dev/null | head -n 1); [ -n "$box" ]; }

case_saver_covers_screen() {
  start_saver
  read -r x y w h < <(geometry "$saver_window")
  [ "$x $y $w $h" = "0 0 1024 768" ] || fail "saver window at $x,$y size ${w}x$h, not 0,0 1024x768"
  xwininfo -id "$saver_window" | grep -q 'Override Redirect State: yes' || fail "saver window is managed"
  local shot
  shot=$(screenshot saver)
  # The notes fly in the band of rows 304-463; everything else stays black.
  only_colour '#000000' "$shot" 0 0 1024 304
  only_colour '#000000' "$shot" 0 464 1024 304
  running "$prism" || fail "the saver ended by itself"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
}

# The band lives in memory shared with the server. A saver killed outright cannot free it: the
# system must, once the server has let go of the dead client's resources.
case_killed_leaves_no_shared_memory() {
  start_saver
  local segment
  # In the map a segment's inode field is its id: "... rw-s 00000000 00:01 <id> /SYSV...".
  segment=$(awk '/SYSV/ {print $5; exit}' "/proc/$prism/maps")
  [ -n "$segment" ] || fail "the saver has no shared memory attached"
  segment_listed() { awk -v id="$segment" '$2 == id {found = 1} END {exit !found}' /proc/sysvipc/shm; }
  segment_listed || fail "segment $segment is not in the system's list"
  kill -KILL "$prism"
  wait_until 5000 not_running "$prism" || fail "the saver outlived SIGKILL"
  wait_until 5000 eval '! segment_listed' || fail "segment $segment is left behind after SIGKILL"
  echo "ok: segment $segment went with the killed saver"
}

case_saver_hides_pointer() {
  : "${PROBE:?PROBE must name the cursor probe}"
  [ "$("$PROBE")" = visible ] || fail "the pointer is hidden before the saver starts"
  start_saver
  [ "$("$PROBE")" = hidden ] || fail "the pointer shows over the saver"
  echo "ok: the pointer is hidden over the saver"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
  [ "$("$PROBE")" = visible ] || fail "the pointer stays hidden after the saver"
}

# Moves the pointer by dx, dy from its start position and tells whether the saver ended.
move_case() {
  local dx=$1 dy=$2 closes=$3
  start_saver
  xdotool mousemove $((500 + dx)) $((400 + dy))
  if [ "$closes" = yes ]; then
    expect_exit_0 "$prism" 3000 "saver after a move of $dx, $dy"
  else
    sleep 1.5
    running "$prism" || fail "a move of $dx, $dy ended the saver"
    echo "ok: a move of $dx, $dy keeps the saver running"
    kill -TERM "$prism"
    expect_exit_0 "$prism" 3000 "saver after SIGTERM"
  fi
}

case_move_11_right_closes() { move_case 11 0 yes; }
case_move_11_up_closes() { move_case 0 -11 yes; }
case_move_10_both_keeps() { move_case 10 10 no; }

# Presses and releases a key (xdotool's name) and tells whether the saver ended.
key_case() {
  local key=$1 closes=$2
  start_saver
  xdotool key "$key"
  if [ "$closes" = yes ]; then
    expect_exit_0 "$prism" 3000 "saver after $key"
  else
    sleep 1
    running "$prism" || fail "$key ended the saver"
    echo "ok: $key keeps the saver running"
    kill -TERM "$prism"
    expect_exit_0 "$prism" 3000 "saver after SIGTERM"
  fi
}

case_key_shift_closes() { key_case shift yes; }
case_key_a_closes() { key_case a yes; }
case_key_alt_closes() { key_case alt yes; }
case_key_tab_keeps() { key_case Tab no; }

case_clicks() {
  start_saver
  xdotool click 3
  xdotool click 2
  sleep 1
  running "$prism" || fail "a right or middle click ended the saver"
  echo "ok: right and middle clicks keep the saver running"
  xdotool click 1
  expect_exit_0 "$prism" 3000 "saver after a left click"
}

case_sigterm_closes() {
  start_saver
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
}

case_password_box() {
  start_prism /a
  local box
  wait_until 5000 box_shown || fail "no message window titled Prism Chorus"
  [ "$(xdotool getwindowname "$box")" = "Prism Chorus" ] || fail "title is '$(xdotool getwindowname "$box")'"
  read -r x y w h < <(geometry "$box")
  local dx=$(((1024 - w) / 2 - x)) dy=$(((768 - h) / 2 - y))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "message window at $x,$y size ${w}x$h is not centred"
  sleep 0.2
  local shot
  shot=$(screenshot password_box)
  # The box shows more than its face: text and a button are drawn on it.
  [ "$(colours_in "$shot" "$x" "$y" "$w" "$h" | wc -l)" -gt 3 ] || fail "the message window is blank"
  running "$prism" || fail "the message went away by itself"
  xdotool key Return
  expect_exit_0 "$prism" 3000 "password request after Enter"
}

# The handle of a preview start is thousands of digits long, up to the 128 KB one argument may
# hold on Linux: the conversion error's box wraps and cuts its text to stay on the screen,
# and shows the text.
case_box_long_text() {
  local length
  for length in 2300 131000; do
    start_prism /p "$(head -c "$length" /dev/zero | tr '\0' 7)"
    local box
    wait_until 10000 box_shown || fail "no error box titled Prism Chorus for $length digits"
    read -r x y w h < <(geometry "$box")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] \
      || fail "the box for $length digits at $x,$y size ${w}x$h goes past the 1024x768 screen"
    echo "ok: the box for $length digits is ${w}x$h at $x,$y"
    sleep 0.2
    local shot
    shot=$(screenshot "box_long_text_$length")
    # Text in the top, middle and bottom of the text's column, between the title and the button.
    local third=$(((h - 80) / 3)) part
    for part in 0 1 2; do
      [ "$(colours_in "$shot" $((x + 60)) $((y + 30 + part * third)) $((w - 80)) "$third" | wc -l)" -gt 2 ] \
        || fail "no text in part $part of the box for $length digits"
    done
    xdotool key Return
    expect_exit_0 "$prism" 3000 "error box for $length digits after Enter"
  done
}

case_preview() {
  start_host || fail "the host window did not start"
  start_prism /p "$host"
  local first=$prism
  wait_until 5000 has_child "$host" || fail "no preview window inside the host"
  local children
  children=$(children_of "$host")
  [ "$(echo "$children" | wc -l)" -eq 1 ] || fail "host has several children: $children"
  [ "${children#* }" = "152x112+0+0" ] || fail "preview window is ${children#* }, not 152x112+0+0"
  echo "ok: preview window ${children#* } inside host $host"

  # One preview at a time: the second start leaves at once, without a window.
  start_prism /p "$host"
  expect_exit_0 "$prism" 2000 "second preview start"
  [ "$(children_of "$host" | wc -l)" -eq 1 ] || fail "the second preview made a window"
  running "$first" || fail "the first preview ended"

  # The host going away takes the preview with it, and the lock is free again.
  kill -KILL "$host_pid"
  expect_exit_0 "$first" 1000 "preview after its host went away"
  start_host || fail "the host window did not start"
  start_prism /p "$host"
  wait_until 5000 has_child "$host" || fail "a new preview after the first one did not start"
  echo "ok: a new preview starts"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "preview after SIGTERM"
}

# A host that cannot hold the preview's window, or loses its window in the preview's first
# moments: the preview ends at once with 0 and no box, and the next preview starts.
case_preview_unusable_host() {
  local kind
  for kind in --input-only --vanish-when-shown --vanish-at-child; do
    start_host "$kind" || fail "the host window did not start"
    start_prism /p "$host"
    expect_exit_0 "$prism" 2000 "preview in a host made with $kind"
    kill -KILL "$host_pid"
  done
  ! box_shown || fail "a box was left open"
  start_host || fail "the host window did not start"
  start_prism /p "$host"
  wait_until 5000 has_child "$host" || fail "the preview after them did not start"
  echo "ok: the lock was free again"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "preview after SIGTERM"
}

# A host of X's largest size: the preview takes its size but presents only its band, so it
# stays small, keeps drawing and ends on SIGTERM at once.
case_preview_huge_host() {
  start_host --size 32767x32767 || fail "the host window did not start"
  start_prism /p "$host"
  wait_until 5000 has_child "$host" || fail "no preview window inside the host"
  local children
  children=$(children_of "$host")
  [ "${children#* }" = "32767x32767+0+0" ] || fail "preview window is ${children#* }, not 32767x32767+0+0"
  sleep 1.5
  running "$prism" || fail "the preview ended by itself"
  local peak
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$prism/status")
  [ "$peak" -lt 102400 ] || fail "the preview took $peak kB at its peak"
  echo "ok: the preview peaked at $peak kB"
  local shot
  shot=$(screenshot preview_huge_host)
  # What shows of the window (its top left corner; the band is far below) is its black background.
  only_colour '#000000' "$shot" 100 80 924 688
  kill -TERM "$prism"
  expect_exit_0 "$prism" 1000 "preview in the huge host after SIGTERM"
}

# ---- the settings dialog ---------------------------------------------------------------
# The setting lives in a file of our own under this case's config folder.
settings_file() { echo "$XDG_CONFIG_HOME/prism-chorus/settings.ini"; }
store_value() {  # the Color line's value, as the file holds it ("sz:1", "dword:1")
  mkdir -p "$(dirname "$(settings_file)")"
  printf '[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=%s\n' "$1" >"$(settings_file)"
}
stored_value() { sed -n 's/^Color=//p' "$(settings_file)" 2>/dev/null; }

# Opens the dialog and waits for it; its client origin goes to $dx, $dy.
start_dialog() {
  export XDG_CONFIG_HOME=$work/config
  start_prism "$@"
  wait_for_dialog
}
wait_for_dialog() {
  wait_until 5000 has_window "$prism" || fail "no dialog appeared"
  dialog=$(visible_window_of "$prism")
  read -r dx dy dw dh < <(geometry "$dialog")
  [ "$dw $dh" = "250 217" ] || fail "dialog is ${dw}x$dh, not 250x217"
  sleep 0.3
}
click_client() {  # x y in the dialog's client area
  xdotool mousemove $((dx + $1)) $((dy + $2)) click 1
}
# Places in the dialog: the two choices, then the save and cancel buttons.
random_choice="56 83"; cycle_choice="56 105"; save_button="72 196"; cancel_button="177 196"

case_dialog_looks_right() {
  start_dialog /c
  local shot
  shot=$(screenshot dialog)
  convert "$shot" -crop "250x217+$dx+$dy" +repage "$work/dialog-only.png"
  keep_artifact "$work/dialog-only.png" dialog-only.png
  # The banner and the badge are many-coloured; the choices are white text on black; the
  # buttons are grey faces with dark text.
  [ "$(colours_in "$work/dialog-only.png" 0 0 250 50 | wc -l)" -gt 20 ] || fail "the banner is missing"
  [ "$(colours_in "$work/dialog-only.png" 81 128 88 31 | wc -l)" -gt 10 ] || fail "the badge is missing"
  colours_in "$work/dialog-only.png" 40 75 180 40 | grep -qi '#FFFFFF' || fail "the choices have no white text"
  for button in "40 184" "145 184"; do
    read -r bx by <<<"$button"
    [ "$(colours_in "$work/dialog-only.png" $((bx + 5)) $((by + 5)) 55 15 | wc -l)" -gt 2 ] \
      || fail "the button at $bx,$by has no caption"
  done
  echo "ok: banner, badge, choices and buttons are drawn"
  click_client $cancel_button
  expect_exit_0 "$prism" 3000 "dialog after cancel"
}

case_dialog_saves() {
  start_dialog /c
  click_client $cycle_choice
  click_client $save_button
  expect_exit_0 "$prism" 3000 "dialog after choosing cycling and saving"
  [ "$(stored_value)" = "sz:1" ] || fail "stored '$(stored_value)', not sz:1"
  start_dialog  # no switch opens the dialog too
  click_client $random_choice
  click_client $save_button
  expect_exit_0 "$prism" 3000 "dialog after choosing random colours and saving"
  [ "$(stored_value)" = "sz:0" ] || fail "stored '$(stored_value)', not sz:0"
  echo "ok: saving stores 1 and 0"
}

case_dialog_cancel_keeps() {
  export XDG_CONFIG_HOME=$work/config
  store_value sz:0
  start_dialog /c
  click_client $cycle_choice
  click_client $cancel_button
  expect_exit_0 "$prism" 3000 "dialog after cancel"
  [ "$(stored_value)" = "sz:0" ] || fail "cancel changed the value to '$(stored_value)'"
  echo "ok: cancel keeps the stored value"
}

case_dialog_wrong_type() {
  export XDG_CONFIG_HOME=$work/config
  store_value dword:1
  start_prism /c
  # The error box comes first, while the dialog is being made; then the dialog opens in its
  # designed state.
  local box
  wait_until 5000 box_shown || fail "no error box captioned Prism Chorus"
  screenshot dialog_wrong_type >/dev/null
  xdotool key Return
  dialog_shown() {
    dialog=$(visible_window_of "$prism")
    [ -n "$dialog" ] && [ "$dialog" != "$box" ]
  }
  wait_until 3000 dialog_shown || fail "the dialog did not open after the error"
  sleep 0.3
  read -r dx dy dw dh < <(geometry "$dialog")
  # The buttons stayed at their designed places: save is at 56.
  click_client 86 196
  expect_exit_0 "$prism" 3000 "dialog after saving over a value of the wrong type"
  [ "$(stored_value)" = "sz:1" ] || fail "stored '$(stored_value)', not sz:1"
  echo "ok: the type error was shown and saving replaced the value with text"
}

# ---- text on demand -------------------------------------------------------------------------
# Xft and fontconfig (with FreeType and what it needs) are loaded when text is first drawn.
maps_name() { grep -q "$2" "/proc/$1/maps"; }

case_text_library_on_demand() {
  start_saver
  sleep 1
  if maps_name "$prism" 'libXft\.so' || maps_name "$prism" 'libfontconfig\.so'; then
    fail "the saver, which draws no text, loaded Xft or fontconfig"
  fi
  echo "ok: the saver runs without Xft and fontconfig"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
  start_dialog /c
  maps_name "$prism" 'libXft\.so' && maps_name "$prism" 'libfontconfig\.so' \
    || fail "the dialog shows its words without having loaded Xft and fontconfig"
  echo "ok: the dialog loaded them for its words"
  click_client $cancel_button
  expect_exit_0 "$prism" 3000 "dialog after cancel"
}

# Without Xft the program still does all it does, only without words: the dialog opens and
# saves, and a message box puts its text on stderr instead. Xft is hidden from this case's
# program only, in a mount namespace of its own.
case_no_text_library() {
  local library
  # awk reads to the end: leaving early would end ldconfig with SIGPIPE, a failure under pipefail.
  library=$(ldconfig -p | awk '$1 == "libXft.so.2" && /x86-64/ && !found {print $NF; found = 1}')
  [ -n "$library" ] && library=$(readlink -f "$library")
  if [ -z "$library" ] || ! unshare --mount --propagation private -- true 2>/dev/null; then
    echo "SKIP: no libXft.so.2 found, or no mount namespace for this user to hide it in"
    exit 77
  fi
  : >"$work/empty"
  without_xft() {
    local prism_wrapper=(unshare --mount --propagation private -- sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
                         sh "$work/empty" "$library")
    start_prism "$@"
  }
  export XDG_CONFIG_HOME=$work/config
  without_xft /c
  wait_for_dialog
  grep -q 'no text can be drawn' "$work/prism.log" || fail "no word on stderr that text cannot be drawn"
  local shot
  shot=$(screenshot dialog_without_text)
  convert "$shot" -crop "250x217+$dx+$dy" +repage "$work/dialog-only.png"
  [ "$(colours_in "$work/dialog-only.png" 0 0 250 50 | wc -l)" -gt 20 ] || fail "the banner is missing"
  echo "ok: the dialog opened without Xft, its pictures drawn"
  click_client $cycle_choice
  click_client $save_button
  expect_exit_0 "$prism" 3000 "dialog without Xft after choosing cycling and saving"
  [ "$(stored_value)" = "sz:1" ] || fail "stored '$(stored_value)', not sz:1"
  echo "ok: and it saved"

  : >"$work/prism.log"
  without_xft /a
  expect_exit_0 "$prism" 3000 "password request without Xft"
  grep -q 'Password not supported' "$work/prism.log" || fail "the message did not go to stderr"
  echo "ok: the message box's text went to stderr"
}

# ---- each display system's libraries --------------------------------------------------------
# The saver on X maps X's libraries and none of Wayland's; without libX11 or libXext (hidden
# from this case's program only, in a mount namespace of its own) it says in one line which
# library is missing, and ends with 1: on a session with only X there is nothing to fall back to.
case_display_libraries() {
  start_saver
  local maps=/proc/$prism/maps
  maps_name "$prism" 'libX11\.so' && maps_name "$prism" 'libXext\.so' ||
    fail "the saver on X maps no libX11 or libXext"
  if grep -E 'lib(wayland-client|wayland-cursor|xkbcommon|ffi)\.so' "$maps"; then
    fail "the saver on X mapped Wayland's libraries"
  fi
  echo "ok: the saver on X maps libX11 and libXext and none of Wayland's libraries"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
  local soname rc
  for soname in libX11.so.6 libXext.so.6; do
    hide_library "$soname"
    rc=0
    "${hide_library[@]}" "$PRISM" /s >"$work/out.txt" 2>"$work/err.txt" || rc=$?
    [ "$rc" -eq 1 ] || fail "without $soname: exit code $rc, not 1 ($(cat "$work/err.txt"))"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "without $soname: stderr is not one line: $(cat "$work/err.txt")"
    grep -q "^prism-chorus: .*${soname//./\\.}" "$work/err.txt" ||
      fail "without $soname: stderr does not name it: $(cat "$work/err.txt")"
    echo "ok: without $soname: exit 1, '$(cat "$work/err.txt")'"
  done
}

# ---- arguments and signals ------------------------------------------------------------------

# Linux hands the arguments over split: quotes in them are text, not quoting to undo.
case_arguments_as_given() {
  # '"/s"' is no switch: the settings dialog opens, not the saver.
  start_dialog '"/s"'
  echo "ok: '\"/s\"' opens the settings dialog"
  click_client $cancel_button
  expect_exit_0 "$prism" 3000 "dialog after cancel"

  # /p '12"34' names no number: the conversion error is shown, nothing is previewed.
  start_prism /p '12"34'
  wait_until 5000 box_shown || fail "/p '12\"34' showed no error box"
  screenshot preview_id_with_quote >/dev/null
  xdotool key Return
  expect_exit_0 "$prism" 3000 "/p '12\"34' after the error box"
}

# TERM, INT and HUP end every mode through its normal close, with 0.
case_termination_signals() {
  local mode signal
  for mode in /s /c /a; do
    for signal in TERM INT HUP; do
      case $mode in
        /s) start_saver ;;
        /c) start_dialog /c ;;
        /a)
          start_prism /a
          wait_until 5000 box_shown || fail "no password box"
          ;;
      esac
      kill -"$signal" "$prism"
      expect_exit_0 "$prism" 3000 "$mode after SIG$signal"
    done
  done
}

# A signal that waits from the first instruction on (blocked when the program starts) is
# taken as soon as the handlers exist, and ends the run with 0.
case_signal_at_start() {
  : "${SIGNAL_START:?SIGNAL_START must name the helper}"
  local signal mode outcome
  for mode in /s /c; do
    for signal in TERM INT HUP; do
      outcome=$("$SIGNAL_START" "$signal" "$PRISM" "$mode" 2>>"$work/prism.log")
      [ "$outcome" = "exit 0" ] || fail "$mode with SIG$signal waiting at start: $outcome"
      echo "ok: $mode with SIG$signal waiting at start: exit 0"
    done
  done
}

case_sigpipe_ignored() {
  start_saver
  kill -PIPE "$prism"
  sleep 0.5
  running "$prism" || fail "SIGPIPE ended the saver"
  echo "ok: SIGPIPE leaves the saver running"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
}

# A signal its starter left ignored stays ignored (nohup; a shell's background job for
# SIGINT); one left at its default ends the dialog through its normal close, with 0.
case_ignored_signals_stay_ignored() {
  local wrapper signal ends
  # wrapper (words) | signal | whether it ends the dialog
  while IFS='|' read -r wrapper signal ends; do
    local prism_wrapper=()
    # shellcheck disable=SC2206  # the wrapper is words
    [ -z "$wrapper" ] || prism_wrapper=($wrapper)
    start_dialog /c
    kill -"$signal" "$prism"
    if [ "$ends" = yes ]; then
      expect_exit_0 "$prism" 3000 "dialog after SIG$signal, started plainly"
      continue
    fi
    sleep 1
    running "$prism" || fail "the dialog started with '$wrapper' ended on SIG$signal"
    has_window "$prism" || fail "the dialog started with '$wrapper' lost its window on SIG$signal"
    echo "ok: the dialog started with '$wrapper' stays open after SIG$signal"
    click_client $cancel_button
    expect_exit_0 "$prism" 3000 "dialog started with '$wrapper' after cancel"
  done <<'EOF'
nohup|HUP|no
env --ignore-signal=INT|INT|no
|HUP|yes
|INT|yes
EOF
}

# The program the link starts gets the signal settings any program expects: nothing ignored
# that its starter did not ignore (SIGPIPE, which we ignore, at its default) and nothing
# blocked, even when we were started with a signal blocked. A stand-in xdg-open, first on
# PATH, records its own settings as it starts.
case_link_opener_signals() {
  mkdir -p "$work/bin"
  cat >"$work/bin/xdg-open" <<'EOF'
#!/bin/sh
exec grep '^Sig\(Ign\|Blk\):' /proc/self/status >"$OPENER_RECORD"
EOF
  chmod +x "$work/bin/xdg-open"
  export PATH="$work/bin:$PATH"
  local blocked then ignored record
  # signals blocked at our start | what runs us after that | SigIgn the opener must have
  # (SIGHUP is bit 0)
  while IFS='|' read -r blocked then ignored; do
    record=$work/opener-$RANDOM
    local prism_wrapper=()
    # shellcheck disable=SC2206  # $then is words
    prism_wrapper=(env --block-signal="$blocked" OPENER_RECORD="$record" $then)
    start_dialog /c
    click_client 30 166  # the link: the address under the badge
    wait_until 5000 grep -q '^SigBlk' "$record" || fail "no opener started after a click on the link ($then)"
    # Signals 32 and 33 are the C library's own (no program of it can use them); its
    # posix_spawn leaves them ignored in every child it starts, so they are not looked at.
    local ours
    ours=$(printf '%016x' $((0x$(sed -n 's/^SigIgn:[[:space:]]*//p' "$record") & ~0x180000000)))
    [ "$ours" = "$ignored" ] || fail "the opener has $(grep SigIgn "$record"), not $ignored ($then)"
    grep -qx 'SigBlk:[[:space:]]*0000000000000000' "$record" || fail "the opener has $(grep SigBlk "$record") ($then)"
    echo "ok: started with SIG$blocked blocked${then:+ under $then}, the opener has $(tr '\n\t' '  ' <"$record")"
    click_client $cancel_button
    expect_exit_0 "$prism" 3000 "dialog after cancel"
  done <<'EOF'
USR2,ALRM||0000000000000000
USR2|nohup|0000000000000001
EOF
}

# The X server going away ends the run with 0 and nothing else.
case_display_lost() {
  start_saver
  kill -KILL "$xvfb"
  expect_exit_0 "$prism" 3000 "saver after its X server went away"
  if grep -q 'ERROR' "$work/prism.log"; then fail "the sanitizers spoke: $(cat "$work/prism.log")"; fi
}

start_xvfb
declare -F "case_$case_name" >/dev/null || fail "no case named $case_name"
"case_$case_name"
echo "passed: $case_name"
