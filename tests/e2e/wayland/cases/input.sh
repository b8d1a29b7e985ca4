# Sourced by ../cases.sh: the saver over a terminal on sway, and what ends it (keys, the
# pointer, signals, a lost compositor); two savers at once.

# Over a full-screen terminal on HEADLESS-1, with a second output beside it: the notes fly in
# HEADLESS-1's middle band, the rest of it and all of the second output are black; a key held
# when it starts does not end it, a key pressed ends it with 0, and the terminal got neither
# key but has the keyboard again afterwards.
case_covers_outputs_and_keys() {
  needs_keyboard_helper
  sway_start
  start_terminal
  local second
  second=$(output_create)
  output_mode "$second" 1280x720 1 1280 0
  wait_until 5000 output_shows "$second" '#203040' || fail "the second output does not show the background"

  # Shift held down from before the start until well after it: it must not end the saver.
  start_as_user held "$keyboard_helper" press shift pause 2500 release shift
  local held=$last_pid
  sleep 0.5
  start_saver
  expect_notes_on HEADLESS-1 notes
  expect_black "$second" second-output
  wait "$held" || fail "the keyboard helper could not hold shift: $(cat "$work/held.log")"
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
# Tab keeps it. First from our keyboard helper, whose keymap is a US PC keyboard's (every key has
# the number it has on real hardware); then Tab from wtype, which sends each key with a keymap of
# its own, as any virtual keyboard may: which key it is, the saver learns from that keymap. The
# keys that did not do what they do on X11 are named together at the end.
case_keys_as_on_x11() {
  needs_keyboard_helper
  sway_start
  start_terminal
  local sender key ends wrong=()
  while read -r sender key ends; do
    [ -n "$sender" ] || continue
    start_saver
    case $sender in
      keyboard) as_user "$keyboard_helper" key "$key" || fail "keyboard_helper could not type $key" ;;
      wtype) type_keys -k "$key" ;;
    esac
    if [ "$ends" = ends ]; then
      if wait_until 3000 not_running "$saver"; then
        expect_exit_0 "$saver" 0 "saver after $key from $sender"
      else
        wrong+=("$key from $sender kept it")
        end_with_sigterm
      fi
    else
      sleep 1
      if running "$saver"; then
        echo "ok: $key from $sender keeps the saver running"
        end_with_sigterm
      else
        wrong+=("$key from $sender ended it")
      fi
    fi
  done <<'TABLE'
keyboard shift ends
keyboard a ends
keyboard alt ends
keyboard tab keeps
wtype Tab keeps
TABLE
  [ -z "$(typed)" ] || fail "the terminal got '$(typed)' while the saver ran"
  echo "ok: the terminal got none of the keys"
  [ ${#wrong[@]} -eq 0 ] || fail "not as on X11: $(IFS=';'; echo "${wrong[*]}")"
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
  local shot width
  shot=$(output_shot pointer-over-saver HEADLESS-1 -c)
  read -r width _ < <(image_size "$shot")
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

# Input over another output is the saver's too, and moves are measured across the outputs in
# the compositor's global space, so crossing from one output to the next is no jump: seen 5 px
# left of HEADLESS-2, a move of 10 px onto HEADLESS-2 keeps the saver, 1 px more ends it; a key
# with the pointer over HEADLESS-2 ends the next run.
case_second_output_input() {
  needs_pointer_helper
  sway_start
  local second
  second=$(output_create)
  output_mode "$second" 1280x720 1 1280 0
  start_saver
  wait_until 5000 output_black "$second" || fail "$second was not covered"
  pointer_gesture() {
    as_user "$pointer_helper" "$@" >"$work/pointer.log" 2>&1 &
    gesture=$!
    started+=("$gesture")
  }
  pointer_gesture motion_absolute 1275 200 2560 720 pause 300 move 10 0 await "$work/go-1" move 1 0 await "$work/go-2"
  sleep 1.2
  expect_running "$saver" "a move of 10 px from HEADLESS-1 across onto $second"
  touch "$work/go-1"
  expect_exit_0 "$saver" 3000 "saver after 11 px, the last one on $second"
  touch "$work/go-2"
  wait "$gesture" || fail "the pointer helper failed: $(cat "$work/pointer.log")"

  start_saver
  pointer motion_absolute 1900 400 2560 720
  type_keys x
  expect_exit_0 "$saver" 3000 "saver after a key with the pointer over $second"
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
