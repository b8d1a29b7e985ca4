#!/usr/bin/env bash
# One end-to-end case of the Linux program on Wayland, named by $1: it starts a headless sway of
# its own (weston for the case without layer shell), runs the real prism-chorus ($PRISM) as that
# compositor's user, drives it with wtype and our virtual pointer ($POINTER_HELPER) and checks
# it with grim screenshots. Everything started here is ended on the way out, also on failure.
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

# What a case needs that the machine may lack: a skip, said plainly, never a silent pass.
needs() {  # tool...
  local missing
  missing=$( (need_tools "$@") 2>&1) || { echo "SKIP: $missing"; exit 77; }
}
needs_pointer_helper() {
  [ -n "${POINTER_HELPER:-}" ] && [ -x "$POINTER_HELPER" ] ||
    { echo "SKIP: the pointer helper was not built (libwayland-dev and wayland-scanner are missing)"; exit 77; }
  pointer_helper=$(stage "$POINTER_HELPER")
}
if [ "$case_name" = weston_fallback ]; then
  needs weston weston-info weston-screenshooter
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

# ---- what the screen shows ------------------------------------------------------------------

# The band of a full-screen output: 160 rows at scale 1, scaled with the output, centred.
band_of() {  # height scale -> "top bottom"
  local band=$((160 * $2))
  echo "$((($1 - band) / 2)) $((($1 + band) / 2 - 1))"
}

# An output the saver has covered: black everywhere but its band; with notes in the band when
# asked. Returns 1 rather than failing, for waits.
covered() {  # output [with-notes]
  local shot width height top bottom
  shot=$(as_user grim -o "$1" - 2>/dev/null >"$work/poll.png" && echo "$work/poll.png") || return 1
  read -r width height < <(image_size "$shot")
  read -r top bottom < <(band_of "$height" "${scale:-1}")
  [ "$(colours_in "$shot" 0 0 "$width" "$top")" = '#000000' ] || return 1
  [ "$(colours_in "$shot" 0 $((bottom + 1)) "$width" $((height - bottom - 1)))" = '#000000' ] || return 1
  [ -z "${2:-}" ] || [ "$(colours_in "$shot" 0 "$top" "$width" $((bottom - top + 1)) | wc -l)" -gt 1 ]
}

# Waits until the saver shows its notes on an output, then checks one screenshot of it as a
# person would see it: notes inside the band, black everywhere else.
expect_notes_on() {  # output shot-name
  wait_until 8000 covered "$1" with-notes || fail "no notes on a black $1 within 8 s"
  local shot width height top bottom lit
  shot=$(output_shot "$2" "$1")
  read -r width height < <(image_size "$shot")
  read -r top bottom < <(band_of "$height" "${scale:-1}")
  only_colour '#000000' "$shot" 0 0 "$width" "$top"
  only_colour '#000000' "$shot" 0 $((bottom + 1)) "$width" $((height - bottom - 1))
  lit=$(lit_rows "$shot")
  [ -n "$lit" ] || fail "$1 shows no notes"
  echo "ok: notes on $1 in rows ${lit/ /-}, inside the band $top-$bottom; the rest is black"
}

expect_black() {  # output shot-name
  wait_until 5000 output_black "$1" || fail "$1 is not all black"
  local shot
  shot=$(output_shot "$2" "$1")
  local width height
  read -r width height < <(image_size "$shot")
  only_colour '#000000' "$shot" 0 0 "$width" "$height"
  echo "ok: $1 is all black"
}

start_saver() {  # a full-screen run, waited for until it covers HEADLESS-1
  run_prism /s
  saver_covers() {
    running "$saver" || fail "the saver ended before it covered HEADLESS-1"
    covered HEADLESS-1
  }
  wait_until 8000 saver_covers || fail "the saver did not cover HEADLESS-1 within 8 s"
}

expect_running() {  # pid what
  running "$1" || fail "$2: the saver ended"
  echo "ok: $2: the saver runs on"
}

end_with_sigterm() {
  kill -TERM "$saver"
  expect_exit_0 "$saver" 3000 "saver after SIGTERM"
}

# ---- the harness itself, with real clients ---------------------------------------------------

# What every other case stands on, shown with clients that are not ours: a terminal appears in
# screenshots, keys from wtype reach it, the pointer helper's moves and clicks reach it, and
# the swaylock-plugin stand-in relays a whole client session, descriptors and all, without
# the seat.
case_harness() {
  needs_pointer_helper
  : "${PLUGIN_HOST:?PLUGIN_HOST must name the swaylock-plugin stand-in}"
  local host
  host=$(stage "$PLUGIN_HOST")
  sway_start
  start_terminal WAYLAND_DEBUG=1
  output_shot terminal HEADLESS-1 >/dev/null
  type_keys hi
  wait_until 3000 eval '[ "$(typed)" = hi ]' || fail "wtype's keys did not reach the terminal: '$(typed)'"
  echo "ok: wtype's keys reach the terminal"

  # foot's protocol log shows what its pointer got: an enter where the pointer first showed,
  # a motion 10 px right and 5 down from there, and a left press and release.
  pointer move 1 1 pause 100 move 10 5 button left
  local enter motion
  enter=$(grep -o 'wl_pointer@[0-9]*\.enter([^)]*)' "$work/foot.log" | tail -n 1)
  motion=$(grep -o 'wl_pointer@[0-9]*\.motion([^)]*)' "$work/foot.log" | tail -n 1)
  [ -n "$enter" ] && [ -n "$motion" ] || fail "the terminal saw no pointer enter and motion"
  local ex ey mx my
  read -r ex ey < <(sed 's/.*, \([0-9.]*\), \([0-9.]*\))/\1 \2/' <<<"$enter")
  read -r mx my < <(sed 's/.*, \([0-9.]*\), \([0-9.]*\))/\1 \2/' <<<"$motion")
  [ "$(awk -v a="$ex" -v b="$ey" -v c="$mx" -v d="$my" 'BEGIN {print c - a, d - b}')" = "10 5" ] ||
    fail "the pointer went from $ex,$ey to $mx,$my, not 10 right and 5 down"
  grep -q 'wl_pointer@[0-9]*\.button([0-9]*, [0-9]*, 272, 1)' "$work/foot.log" &&
    grep -q 'wl_pointer@[0-9]*\.button([0-9]*, [0-9]*, 272, 0)' "$work/foot.log" ||
    fail "the terminal saw no left press and release"
  echo "ok: the pointer helper's moves and clicks reach a client ($enter, then $motion)"

  # A whole session of weston's shared-memory demo through the stand-in: it maps (its buffers
  # go as descriptors), it is never shown the seat, and closing its connection ends it.
  start_as_user relayed "$host" "WAYLAND_DEBUG=1 exec weston-simple-shm"
  local host_pid=$last_pid
  relayed_mapped() {
    as_user swaymsg -t get_tree -r | jq -e '[.. | objects | select(.name? == "simple-shm")] | length == 1' >/dev/null
  }
  wait_until 5000 relayed_mapped || fail "the relayed client did not map: $(tail -n 5 "$work/relayed.log")"
  grep -q 'wl_registry@[0-9]*\.global([0-9]*, "wl_compositor"' "$work/relayed.log" ||
    fail "the relayed client's log shows no globals"
  if grep -q 'wl_registry@[0-9]*\.global([0-9]*, "wl_seat"' "$work/relayed.log"; then
    fail "the relayed client was shown a wl_seat"
  fi
  kill -TERM "$host_pid"
  wait "$host_pid" || true
  grep -v '^\[' "$work/relayed.log" >"$work/host.out"
  cat "$work/host.out"
  grep -qx 'seats_dropped [1-9][0-9]*' "$work/host.out" || fail "the stand-in dropped no wl_seat global"
  grep -qx 'registry_ms [0-9]*' "$work/host.out" || fail "the stand-in saw no registry"
  grep -qx 'first_commit_ms [0-9]*' "$work/host.out" || fail "the stand-in saw no commit"
  grep -q '^exit_after_close_ms [0-9]' "$work/host.out" || fail "the relayed client outlived its connection"
  echo "ok: the stand-in relays a client without the seat, and its close ends it"
}

# ---- the saver on sway ----------------------------------------------------------------------

# Over a full-screen terminal on HEADLESS-1, with a second output beside it: the notes fly in
# HEADLESS-1's middle band, the rest of it and all of the second output are black; a key held
# when it starts does not end it, a key pressed ends it with 0, and the terminal got neither
# key but has the keyboard again afterwards.
case_covers_outputs_and_keys() {
  sway_start
  start_terminal
  local second
  second=$(output_create)
  output_mode "$second" 1280x720 1 1280 0
  wait_until 5000 output_shows "$second" '#203040' || fail "the second output does not show the background"

  # Shift held down from before the start until well after it: it must not end the saver.
  start_as_user held wtype -P Shift_L -s 2500 -p Shift_L
  local held=$last_pid
  sleep 0.5
  start_saver
  expect_notes_on HEADLESS-1 notes
  expect_black "$second" second-output
  wait "$held" || fail "wtype could not hold shift"
  sleep 0.5
  expect_running "$saver" "shift held from before the start, then let go"

  type_keys x
  expect_exit_0 "$saver" 3000 "saver after the key x"
  sleep 0.5
  [ -z "$(typed)" ] || fail "the terminal got '$(typed)' while the saver ran"
  echo "ok: the terminal got none of the keys"
  type_keys z
  wait_until 3000 eval '[ "$(typed)" = z ]' || fail "after the saver the terminal got '$(typed)', not 'z'"
  echo "ok: after the saver the terminal has the keyboard again"
  output_shot terminal-again HEADLESS-1 >/dev/null
}

# The keys as on X11 (e2e.x11.key_*): Shift, a letter and Alt alone each end a run; a plain
# Tab keeps it. wtype sends each key with a keymap of its own, as every virtual keyboard may:
# which key it is, the saver learns from that keymap, not from the key's number.
case_keys_as_on_x11() {
  sway_start
  start_terminal
  local key ends
  while read -r key ends; do
    [ -n "$key" ] || continue
    start_saver
    type_keys -k "$key"
    if [ "$ends" = ends ]; then
      expect_exit_0 "$saver" 3000 "saver after $key"
    else
      sleep 1
      expect_running "$saver" "$key"
      end_with_sigterm
    fi
  done <<'TABLE'
Shift_L ends
a ends
Alt_L ends
Tab keeps
TABLE
  [ -z "$(typed)" ] || fail "the terminal got '$(typed)' while the saver ran"
  echo "ok: the terminal got none of the keys"
}

# The pointer, through our virtual pointer; one device lives for a whole gesture (a device that
# came and went between moves would enter afresh each time), and the test tells it when to go
# on (await). As with a person's mouse, the pointer is there before the saver: sway tells the
# saver where it is when the saver's surface appears under it, and the rule starts there. A
# move of 10 px on both axes keeps the saver, and no cursor is drawn over it (one is over the
# terminal); 1 px more to the right (11 from the start) ends it. A pointer that first appears
# while the saver runs is seen where it enters: 11 px up from there ends a new run. The
# buttons act as on X11 (e2e.x11.clicks): a right or a middle click alone keeps it, a left
# click ends it.
case_pointer_rules() {
  needs_pointer_helper
  sway_start
  start_terminal
  gesture() {  # step...: the helper in the background; its pid goes to $gesture
    as_user "$pointer_helper" "$@" >"$work/pointer.log" 2>&1 &
    gesture=$!
    started+=("$gesture")
  }
  gesture_done() { wait "$gesture" || fail "the pointer helper failed: $(cat "$work/pointer.log")"; }
  go() { touch "$work/go-$1"; }

  gesture motion_absolute 640 200 1280 720 await "$work/go-1" move 10 10 await "$work/go-2" move 1 0 await "$work/go-3"
  cursor_over_terminal() {
    as_user grim -c -o HEADLESS-1 - >"$work/poll.png" 2>/dev/null &&
      [ "$(colours_in "$work/poll.png" 620 180 60 60)" != '#111111' ]
  }
  wait_until 5000 cursor_over_terminal ||
    fail "no cursor is drawn over the terminal: the check below would mean nothing"
  output_shot pointer-over-terminal HEADLESS-1 -c >/dev/null
  start_saver
  go 1
  sleep 1
  expect_running "$saver" "a move of 10 px on both axes from where the pointer was when it started"
  local shot width height
  shot=$(output_shot pointer-over-saver HEADLESS-1 -c)
  read -r width height < <(image_size "$shot")
  only_colour '#000000' "$shot" 0 0 "$width" 280
  only_colour '#000000' "$shot" 0 440 "$width" 280
  echo "ok: no cursor is drawn over the saver"
  go 2
  expect_exit_0 "$saver" 3000 "saver after 11 px to the right"
  go 3
  gesture_done

  start_saver
  pointer move 0 -1 pause 300 move 0 -11
  expect_exit_0 "$saver" 3000 "saver after 11 px up from where a new pointer entered"

  start_saver
  gesture move 1 0 pause 300 button right button middle await "$work/go-4" button left
  sleep 1
  expect_running "$saver" "a right and a middle click"
  go 4
  expect_exit_0 "$saver" 3000 "saver after a left click"
  gesture_done

  type_keys z
  wait_until 3000 eval '[ "$(typed)" = z ]' || fail "after the saver the terminal got '$(typed)', not 'z'"
  echo "ok: after the saver the terminal has the keyboard again"
}

# A 3840x2160 output at scale 2 (1920x1080 logical): the band is 320 device rows, the notes
# are drawn at twice their size, whole (none touches the band's edges), and sharp: only the
# sprites' own colours (no blend from scaling), and not a 1x picture blown up (not every 2x2
# block of one colour).
case_scale_2() {
  sway_start 3840x2160 "output HEADLESS-1 scale 2"
  scale=2
  start_saver
  sleep 2  # notes all the way in from the right edge
  expect_notes_on HEADLESS-1 scale2
  local shot top bottom lit_top lit_bottom
  shot=$work/scale2.png
  read -r top bottom < <(band_of 2160 2)
  read -r lit_top lit_bottom < <(lit_rows "$shot")
  [ "$lit_top" -gt "$top" ] && [ "$lit_bottom" -lt "$bottom" ] ||
    fail "a note touches the band's edge: lit rows $lit_top-$lit_bottom, band $top-$bottom"
  [ $((lit_bottom - lit_top + 1)) -gt 160 ] ||
    fail "the notes are $((lit_bottom - lit_top + 1)) rows tall, not twice their size"
  echo "ok: whole notes $((lit_bottom - lit_top + 1)) rows tall inside the band $top-$bottom"

  convert "$shot" -crop "3840x320+0+$top" +repage "$work/band.png"
  convert "$work/band.png" -sample 50% -sample 200% "$work/blocks.png"
  local differing
  differing=$(compare -metric AE "$work/band.png" "$work/blocks.png" null: 2>&1 || true)
  [ "${differing%% *}" != 0 ] || fail "every 2x2 block of the band is one colour: a 1x picture scaled up"
  convert "$RESOURCES/quarter.bmp" "$RESOURCES/eighth.bmp" "$RESOURCES/pair.bmp" -append \
    -unique-colors -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | sort -u >"$work/palette.txt"
  echo '#000000' >>"$work/palette.txt"
  local foreign
  foreign=$(colours_in "$work/band.png" 0 0 3840 320 | sort -u | comm -23 - <(sort -u "$work/palette.txt"))
  [ -z "$foreign" ] || fail "colours that are in no sprite: $(echo "$foreign" | head -n 5 | tr '\n' ' ')"
  echo "ok: sharp notes: only the sprites' colours, and finer than 2x2 blocks ($differing pixels differ from them)"
  end_with_sigterm
}

# An output that appears while the saver runs is covered (black) within a second.
case_output_added() {
  sway_start
  start_saver
  local begin name
  begin=$(now_ms)
  name=$(output_create)
  wait_until 1000 output_black "$name" || fail "the new output $name was not black within a second"
  echo "ok: the new output $name was covered $(($(now_ms) - begin)) ms after it was made"
  expect_black "$name" added-output
  expect_notes_on HEADLESS-1 notes-stay
  running "$saver" || fail "the saver ended"
  end_with_sigterm
}

# A scale change while it runs is followed. On an output 2160 device rows tall a note's cell is
# 166 rows: at scale 1 the band (160 rows) cuts every note, at scale 2 the band is 320 rows
# and holds them whole, so notes more than 160 rows tall show that the band was rebuilt.
case_scale_change_followed() {
  sway_start 1280x2160
  start_saver
  expect_notes_on HEADLESS-1 scale-1
  output_mode HEADLESS-1 1280x2160 2
  scale=2
  taller_notes() {
    covered HEADLESS-1 with-notes || return 1
    local top bottom
    read -r top bottom < <(lit_rows "$work/poll.png")
    [ $((bottom - top + 1)) -gt 160 ]
  }
  wait_until 5000 taller_notes || fail "the notes are not taller than 160 rows after the scale went to 2"
  local shot top bottom
  shot=$(output_shot scale-2 HEADLESS-1)
  read -r top bottom < <(lit_rows "$shot")
  echo "ok: after the change to scale 2 the notes are $((bottom - top + 1)) rows tall, in rows $top-$bottom"
  expect_notes_on HEADLESS-1 scale-2
  end_with_sigterm
}

# TERM, INT and HUP end the saver with 0 and leave nothing on the screen (the terminal shows
# again); so does the compositor going away.
case_termination() {
  sway_start
  start_terminal
  local signal
  for signal in TERM INT HUP; do
    start_saver
    kill -"$signal" "$saver"
    expect_exit_0 "$saver" 3000 "saver after SIG$signal"
    wait_until 3000 output_shows_colour HEADLESS-1 '#111111' || fail "the terminal did not show again after SIG$signal"
  done
  echo "ok: the terminal shows again after each"
  start_saver
  kill -KILL "$sway_pid"
  expect_exit_0 "$saver" 3000 "saver after its compositor went away"
}

# The notes' output: --output NAME, else $SWAYLOCK_PLUGIN_OUTPUT_NAME, else the first output.
case_notes_output_choice() {
  sway_start
  local second
  second=$(output_create)
  output_mode "$second" 1280x720 1 1280 0
  local arguments setting expected other
  while IFS='|' read -r arguments setting expected; do
    [ -n "$expected" ] || continue
    [ "$expected" = first ] && expected=HEADLESS-1
    [ "$expected" = second ] && expected=$second
    other=HEADLESS-1
    [ "$expected" = HEADLESS-1 ] && other=$second
    arguments=${arguments//second/$second}
    setting=${setting//second/$second}
    # shellcheck disable=SC2086  # the table's words
    run_prism ${setting:+SWAYLOCK_PLUGIN_OUTPUT_NAME=$setting} /s $arguments
    expect_notes_on "$expected" "choice-$runs"
    expect_black "$other" "choice-$runs-other"
    echo "ok: '/s $arguments' with SWAYLOCK_PLUGIN_OUTPUT_NAME='$setting': notes on $expected"
    end_with_sigterm
  done <<'TABLE'
||first
--output second||second
|second|second
--output HEADLESS-1|second|first
TABLE
}

# swayidle starts the saver after its timeout. Without -w (the README's line) a later timeout,
# a screen lock, still comes while the saver runs; with -w swayidle waits for the saver to end
# first, so the lock is held off while the screen shows the saver.
case_swayidle_starts_it() {
  needs swayidle
  sway_start
  local form begin status=$work/home/status locked=$work/home/locked
  for form in plain -w; do
    rm -f "$status" "$locked"
    begin=$(now_ms)
    start_as_user "swayidle$form" swayidle ${form#plain} \
      timeout 1 "'$PRISM' /s; echo \$? >'$status'" timeout 3 "date >'$locked'"
    local idle=$last_pid
    wait_until 8000 covered HEADLESS-1 || fail "swayidle ${form#plain} did not start the saver"
    echo "ok: swayidle ${form#plain} started the saver $(($(now_ms) - begin)) ms after it began"
    if [ "$form" = plain ]; then
      wait_until 5000 test -e "$locked" || fail "without -w the lock timeout did not come while the saver ran"
      covered HEADLESS-1 || fail "the saver was gone when the lock timeout came"
      echo "ok: without -w the lock timeout came while the saver ran"
    else
      while [ "$(now_ms)" -lt $((begin + 4500)) ]; do sleep 0.1; done
      [ ! -e "$locked" ] || fail "with -w the lock timeout came while the saver ran"
      echo "ok: with -w the lock timeout is held off while the saver runs"
    fi
    type_keys x
    wait_until 3000 test -s "$status" || fail "the saver swayidle ${form#plain} started did not end on a key"
    [ "$(cat "$status")" = 0 ] || fail "the saver swayidle ${form#plain} started ended with $(cat "$status")"
    echo "ok: it ended on a key with 0"
    kill -TERM "$idle"
    wait "$idle" 2>/dev/null || true
  done
}

# The swaylock-plugin stand-in hands the saver a connection with no seat, for the README's
# `--root` and for `/s`: it makes its registry and commits in time, draws its notes on the output
# the host names, and ends with 0 within a second when the connection closes.
case_swaylock_plugin_host() {
  : "${PLUGIN_HOST:?PLUGIN_HOST must name the swaylock-plugin stand-in}"
  local host arguments
  host=$(stage "$PLUGIN_HOST")
  sway_start
  local second
  second=$(output_create)
  output_mode "$second" 1280x720 1 1280 0
  for arguments in --root /s; do
    runs=$((runs + 1))
    start_as_user "prism-$runs" SWAYLOCK_PLUGIN_OUTPUT_NAME="$second" "$host" "exec '$PRISM' $arguments"
    local host_pid=$last_pid
    expect_notes_on "$second" "plugin${arguments//[^a-z]/-}"
    kill -TERM "$host_pid"
    local rc=0
    wait "$host_pid" || rc=$?
    grep -E '^(registry_ms|first_commit_ms|seats_dropped|exit_after_close_ms|exit) ' "$work/prism-$runs.log"
    [ "$rc" -eq 0 ] || fail "'$arguments' under the stand-in missed its deadlines or outlived the close"
    grep -qx 'exit status 0' "$work/prism-$runs.log" || fail "'$arguments' under the stand-in did not end with 0"
    local after
    after=$(sed -n 's/^exit_after_close_ms //p' "$work/prism-$runs.log")
    [ "$after" -le 1000 ] || fail "'$arguments' took $after ms to end after the close"
    echo "ok: '$arguments' under the stand-in drew, and ended with 0 $after ms after the close"
  done
}

# Two full-screen starts: both run, as on X11, where every /s start runs a window of its own
# (only previews are one at a time). Input reaches one of them at a time, the one sway gives
# the keyboard and the pointer to (here the first mapped): a key ends that one, the other
# covers on, and a pointer move of 11 px from where it first sees the pointer ends it. The
# terminal underneath gets nothing.
case_two_savers() {
  needs_pointer_helper
  sway_start
  start_terminal
  start_saver
  local first=$saver
  run_prism /s
  local second=$saver
  sleep 1.5
  expect_running "$first" "the first of two savers"
  expect_running "$second" "the second of two savers"
  expect_notes_on HEADLESS-1 two-savers
  type_keys x
  wait_until 3000 eval 'not_running "$first" || not_running "$second"' || fail "a key ended neither saver"
  local ended=second left=$first
  not_running "$second" || { ended=first; left=$second; }
  running "$left" || fail "one key ended both savers"
  expect_exit_0 "$([ $ended = first ] && echo "$first" || echo "$second")" 0 "the $ended saver after a key"
  covered HEADLESS-1 || fail "the saver that is left does not cover HEADLESS-1"
  echo "ok: the other saver covers on"
  pointer motion_absolute 640 200 1280 720 pause 300 move 11 0
  expect_exit_0 "$left" 3000 "the other saver after a move of 11 px"
  [ -z "$(typed)" ] || fail "the terminal got '$(typed)' while the savers ran"
  echo "ok: the terminal got none of the keys"
}

# The backend switch refuses clearly: Wayland with no compositor to reach, X11 under sway with
# no X server: one line on stderr each, exit 1.
case_backend_switch() {
  sway_start
  expect_refusal() {  # what, then the command's words
    local what=$1 rc=0
    shift
    as_user "$@" >"$work/out.txt" 2>"$work/err.txt" || rc=$?
    [ "$rc" -eq 1 ] || fail "$what: exit code $rc, not 1 ($(cat "$work/err.txt"))"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/err.txt")"
    [ ! -s "$work/out.txt" ] || fail "$what: wrote to stdout: $(cat "$work/out.txt")"
    echo "ok: $what: exit 1, '$(cat "$work/err.txt")'"
  }
  # A runtime folder of the user's with no compositor's socket in it.
  local display=$wl_display empty=$work/home/empty-run
  mkdir -m 700 "$empty"
  chown --reference="$work/home" "$empty"
  wl_display=
  expect_refusal "--backend wayland with no WAYLAND_DISPLAY" XDG_RUNTIME_DIR="$empty" "$PRISM" --backend wayland /s
  expect_refusal "--backend wayland with no compositor on WAYLAND_DISPLAY" XDG_RUNTIME_DIR="$empty" \
    WAYLAND_DISPLAY=wayland-0 "$PRISM" --backend wayland /s
  wl_display=$display
  expect_refusal "--backend x11 under sway with no X server" "$PRISM" --backend x11 /s
}

# ---- weston: no layer shell ------------------------------------------------------------------

# Under weston (headless; no layer shell) the saver falls back to a full-screen xdg toplevel:
# its protocol log shows it ask for full screen, acknowledge a configure of the output's size
# and commit a buffer of that size after it; weston's own screenshot shows its panel and
# wallpaper gone; SIGTERM ends it with 0. What could not be shown here: the notes themselves
# (weston's screenshot of the saver's XRGB buffer has alpha 0, and the picture is saved
# premultiplied, so every colour reads as transparent black), and the input rules (headless
# weston has no seat and offers no virtual input).
case_weston_fallback() {
  weston_start 1280x720
  # The desktop before: weston's panel and background, far from black, so "covered" means something.
  desktop_drawn() { [ "$(colours_in "$(weston_shot desktop)" 0 0 1280 720 | wc -l)" -gt 10 ]; }
  wait_until 5000 desktop_drawn || fail "weston's desktop shows nothing"
  run_prism WAYLAND_DEBUG=1 /s
  local log=$work/prism-$runs.log
  wait_until 8000 grep -q 'wl_surface@[0-9]*\.commit()' "$log" || fail "the saver committed no surface"
  ! grep -q 'zwlr_layer_shell' "$log" || fail "weston offered a layer shell: this case would test nothing"
  grep -q -- '-> xdg_toplevel@[0-9]*\.set_fullscreen(' "$log" || fail "the toplevel did not ask for full screen"
  local configure ack
  configure=$(grep -n 'xdg_toplevel@[0-9]*\.configure(1280, 720,' "$log" | head -n 1 | cut -d: -f1)
  [ -n "$configure" ] || fail "weston sent no full-screen configure of 1280x720"
  ack=$(awk -v from="$configure" 'NR > from && /-> xdg_surface@[0-9]+\.ack_configure\(/ {print NR; exit}' "$log")
  [ -n "$ack" ] || fail "the saver did not acknowledge the configure"
  grep -q -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, [0-9]*, 1280, 720, 5120, [0-9]*)' \
    "$log" ||
    fail "no 1280x720 buffer was made"
  awk -v from="$ack" 'NR > from && /-> wl_surface@[0-9]+\.attach\(wl_buffer@/ {a = 1}
    a && /-> wl_surface@[0-9]+\.commit\(\)/ {found = 1; exit} END {exit !found}' "$log" ||
    fail "no buffer was attached and committed after the acknowledged configure"
  echo "ok: a full-screen toplevel, configured 1280x720, acknowledged, and a 1280x720 buffer committed"

  # Flattened onto black: the saver's own pixels read as black (see above), the desktop's do not.
  weston_covered() {
    local shot
    shot=$(weston_shot weston-poll) || return 1
    convert "$shot" -background black -flatten "$work/flat.png"
    [ "$(colours_in "$work/flat.png" 0 0 1280 720)" = '#000000' ]
  }
  wait_until 8000 weston_covered || fail "weston's panel or wallpaper still shows"
  weston_shot weston-saver >/dev/null
  echo "ok: weston's screenshot shows its panel and wallpaper covered"
  expect_running "$saver" "under weston"
  kill -TERM "$saver"
  expect_exit_0 "$saver" 3000 "saver under weston after SIGTERM"
}

# ---- run the one named ------------------------------------------------------------------------

declare -F "case_$case_name" >/dev/null || fail "no case named $case_name"
"case_$case_name"
echo "passed: $case_name"
