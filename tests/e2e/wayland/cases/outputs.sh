# Sourced by ../cases.sh: outputs (scale 2, a scale change, an output added mid-run, outputs
# that go under a nested sway, the notes' output).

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
  differing=$(differing_pixels "$work/band.png" "$work/blocks.png") || fail "the band could not be compared with its 2x2 blocks"
  [ "$differing" != 0 ] || fail "every 2x2 block of the band is one colour: a 1x picture scaled up"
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

# A scale change while it runs is followed. On an output 2160 device rows tall a note's cell is
# 166 rows: at scale 1 the band (160 rows) cuts every note, at scale 2 the band is 320 rows
# and holds them whole, so notes more than 160 rows tall show that the band was rebuilt. sway
# tells the change in two parts (the surface's new size, then the output's scale): the buffers
# are made again once, when both are known, at the output's own size.
case_scale_change_followed() {
  sway_start 1280x2160
  run_prism WAYLAND_DEBUG=1 /s
  local log=$prism_log
  wait_until 8000 covered HEADLESS-1 || fail "the saver did not cover HEADLESS-1 within 8 s"
  expect_notes_on HEADLESS-1 scale-1
  local before
  before=$(wc -l <"$log")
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
  # The surface's own buffers start at their pool's first byte; a buffer further into its pool
  # is the band's memory, shown in place, made again for each new band.
  local made in_place
  made=$(tail -n +$((before + 1)) "$log" | grep -o -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, 0, [0-9]*, [0-9]*' |
    sed 's/.*, \([0-9]*\), \([0-9]*\)$/\1x\2/' | tr '\n' ' ')
  [ "$made" = "1280x2160 1280x2160 " ] || fail "for one scale change the saver made the buffers: ${made:-none}"
  in_place=$(tail -n +$((before + 1)) "$log" | grep -c -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, [1-9][0-9]*, 1280, 2160,') || true
  [ "$in_place" -ge 1 ] || fail "after the change the band was not shown in place"
  echo "ok: one pair of 1280x2160 buffers for the change, and the new band shown in place ($in_place buffers)"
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
  echo "ok: the new output $name was covered $(($(now_ms) - begin)) ms after sway listed it"
  expect_black "$name" added-output
  expect_notes_on HEADLESS-1 notes-stay
  running "$saver" || fail "the saver ended"
  end_with_sigterm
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

# ---- outputs that go away -------------------------------------------------------------------

# A sway nested in the headless one (its backend the outer sway: each of its outputs is a
# window there), so that an output can really go: the window killed takes its output with it.
# Its socket goes to $wl_display (the cases' programs run there from now on), the outer one's
# to $outer_display; inner_do runs swaymsg against it.
nested_sway_start() {
  outer_display=$wl_display
  inner_socket=$wl_runtime/inner-ipc.sock
  {
    echo "xwayland disable"
    echo "default_border none"
    echo "output * background #203040 solid_color"
  } >"$work/inner.config"
  chmod 644 "$work/inner.config"
  local before
  before=$(ls "$wl_runtime")
  start_as_user inner WLR_BACKENDS=wayland WLR_WL_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    SWAYSOCK="$inner_socket" sway -c "$work/inner.config"
  inner_pid=$last_pid
  inner_ready() {
    running "$inner_pid" || { echo "the nested sway ended: $(tail -n 5 "$work/inner.log")" >&2; exit 2; }
    local socket
    for socket in $(comm -13 <(echo "$before") <(ls "$wl_runtime")); do
      [[ $socket == wayland-[0-9] || $socket == wayland-[0-9][0-9] ]] && [ -S "$wl_runtime/$socket" ] &&
        wl_display=$socket
    done
    [ "$wl_display" != "$outer_display" ] && as_user SWAYSOCK="$inner_socket" swaymsg -t get_version >/dev/null 2>&1
  }
  wait_until 10000 inner_ready || { echo "the nested sway did not start: $(tail -n 5 "$work/inner.log")" >&2; exit 2; }
  wait_until 5000 output_shows WL-1 '#203040' || { echo "the nested sway's background did not show" >&2; exit 2; }
}

inner_do() {  # swaymsg arguments, against the nested sway
  as_user SWAYSOCK="$inner_socket" swaymsg "$@" >"$work/swaymsg.out" 2>&1 || fail "nested swaymsg $*: $(cat "$work/swaymsg.out")"
}
inner_outputs() { as_user SWAYSOCK="$inner_socket" swaymsg -t get_outputs -r | jq -r '.[].name'; }

# Kills the outer window that shows one of the nested sway's outputs: that output is gone.
output_unplug() {  # name
  as_user WAYLAND_DISPLAY="$outer_display" swaymsg "[title=\" - $1\$\"] kill" >"$work/swaymsg.out" 2>&1 ||
    fail "could not close the window of $1: $(cat "$work/swaymsg.out")"
  gone() { ! inner_outputs | grep -qx "$1"; }
  wait_until 3000 gone "$1" || fail "$1 did not go"
}

# Its only output goes, and the saver stays: it sleeps while there is nothing to show (no
# request at all), covers the output that comes next with its notes, and a key still ends it.
# Each wl_output that went is released. Then the notes' output goes while another remains: the
# notes move there.
case_output_lost() {
  needs_keyboard_helper
  sway_start
  nested_sway_start
  run_prism WAYLAND_DEBUG=1 /s
  local log=$prism_log
  wait_until 8000 covered WL-1 with-notes || fail "the saver did not cover WL-1 with its notes"
  echo "ok: notes on the nested sway's WL-1"

  output_unplug WL-1
  sleep 0.5
  expect_running "$saver" "its only output went"
  local lines
  lines=$(wc -l <"$log")
  sleep 1
  local since
  since=$(tail -n +$((lines + 1)) "$log" | grep -c -- ' -> ' || true)
  [ "$since" -eq 0 ] || fail "with no output the saver sent $since requests in a second: $(tail -n +$((lines + 1)) "$log" | grep -- ' -> ' | head -n 3)"
  # Asleep, not drawing frames for nothing: it hardly wakes (a frame loop wakes 20 times a second).
  wakeups() { cat /proc/"$saver"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
  local woke
  woke=$(wakeups)
  sleep 1
  woke=$(($(wakeups) - woke))
  [ "$woke" -lt 5 ] || fail "with no output the saver woke $woke times in a second"
  echo "ok: with no output the saver sent nothing and woke $woke times in a second"
  grep -q -- '-> wl_output@[0-9]*\.release()' "$log" || fail "the output that went was not released"
  echo "ok: the output that went was released"

  inner_do create_output
  local name begin
  name=$(inner_outputs | head -n 1)
  begin=$(now_ms)
  [ -n "$name" ] || fail "the nested sway made no new output"
  wait_until 1000 covered "$name" || fail "the new output $name was not covered within a second"
  echo "ok: the new output $name was covered $(($(now_ms) - begin)) ms after sway listed it"
  expect_notes_on "$name" after-loss

  # A second output beside it, then the notes' output goes: the notes fly on the one left.
  inner_do create_output
  local second
  second=$(inner_outputs | grep -vx "$name" | head -n 1)
  wait_until 5000 output_black "$second" || fail "the second output $second was not covered"
  output_unplug "$name"
  expect_notes_on "$second" notes-moved
  expect_running "$saver" "the notes' output went"

  as_user "$keyboard_helper" key a || fail "keyboard_helper could not type a"
  expect_exit_0 "$saver" 3000 "saver after a key on the output that came"
}

# The notes' output is chosen once and kept while it is there: with the name given
# ($SWAYLOCK_PLUGIN_OUTPUT_NAME) of an output that is not there yet, the notes fly on the first;
# when the named one comes later it is covered black and nothing moves: the picture, the input
# and the screen's size stay with the output drawn on, so that the pointer's moves over it are
# still read against it: 12 px across it ends the saver.
case_notes_output_kept() {
  needs_pointer_helper
  sway_start
  nested_sway_start
  run_prism SWAYLOCK_PLUGIN_OUTPUT_NAME=WL-2 /s
  wait_until 8000 covered WL-1 with-notes || fail "the saver did not cover WL-1 with its notes"
  as_user "$pointer_helper" move 2 2 await "$work/go" move 12 0 >"$work/pointer.log" 2>&1 &
  local gesture=$!
  started+=("$gesture")
  sleep 0.5
  inner_do create_output
  inner_outputs | grep -qx WL-2 || fail "the nested sway's new output is not WL-2: $(inner_outputs | tr '\n' ' ')"
  wait_until 3000 output_black WL-2 || fail "the named output WL-2 was not covered when it came"
  expect_notes_on WL-1 notes-kept
  expect_black WL-2 named-output-black
  expect_running "$saver" "the named output came"
  touch "$work/go"
  wait "$gesture" || fail "the pointer helper failed: $(cat "$work/pointer.log")"
  expect_exit_0 "$saver" 3000 "saver after a move of 12 px over the notes' output"
}
