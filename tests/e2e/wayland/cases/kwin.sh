# Sourced by ../cases.sh: the saver under KDE Plasma's compositor (KWin 5.27, headless, with
# ../kwin.sh): covered above a full-screen window, the input rules, swayidle starting it, the
# dialog under KWin's own frame, and a fractional scale.
# What KWin does not let these cases see: its screenshots draw KWin's own pointer over the bare
# desktop but no pointer image a client set (none over weston-terminal either), so whether the
# saver hides the pointer is not checked here. And KWin's seat has a pointer and a keyboard
# only while a fake-input client is connected: a pointer is there before the saver only when
# a gesture's helper stays connected across its start, as these cases do.

# A full-screen run on KWin, waited for until it covers Virtual-0.
kwin_saver() {  # [arguments]
  run_prism "${@:-/s}"
  kwin_saver_covers() {
    running "$saver" || fail "the saver ended before it covered Virtual-0"
    covered Virtual-0
  }
  wait_until 10000 kwin_saver_covers || fail "the saver did not cover Virtual-0 within 10 s"
}

# Over a full-screen terminal, with a second output: the notes fly in Virtual-0's band (two
# looks a moment apart differ), the rest of it and all of Virtual-1 are black; a key ends the
# run with 0, the terminal got none of it, and has the keyboard again afterwards.
case_kwin_covers_outputs_and_keys() {
  kwin_start 1280x720 2
  kwin_terminal
  kwin_saver WAYLAND_DEBUG=1 /s
  expect_notes_on Virtual-0 notes
  expect_black Virtual-1 second-output
  local moved later
  later=$(output_shot notes-later Virtual-0)
  moved=$(compare -metric AE "$work/notes.png" "$later" null: 2>&1 || true)
  [ "${moved%% *}" != 0 ] || fail "the notes did not move between two looks"
  echo "ok: the notes fly ($moved pixels changed between two looks)"
  fake_input key x
  expect_exit_0 "$saver" 3000 "saver after the key x"
  # Each surface's own buffers start at their pool's first byte: one pair for the notes' output,
  # made once, and for the black one a 3x3 black buffer the viewport stretches over it (an
  # output's worth of zeros would cost KWin as much memory).
  local made
  made=$(grep -o -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, 0, [0-9]*, [0-9]*' "$prism_log" |
    sed 's/.*, \([0-9]*\), \([0-9]*\)$/\1x\2/' | sort | tr '\n' ' ')
  [ "$made" = "1280x720 1280x720 3x3 " ] || fail "for two outputs the saver made these buffers of its own: ${made:-none}"
  echo "ok: one pair of buffers for the notes' output, one black pixel stretched over the other"
  sleep 0.5
  [ -z "$(typed)" ] || fail "the terminal got '$(typed)' while the saver ran"
  echo "ok: the terminal got none of the keys"
  fake_input key z
  wait_until 3000 eval '[ "$(typed)" = z ]' || fail "after the saver the terminal got '$(typed)', not 'z'"
  echo "ok: after the saver the terminal has the keyboard again"
}

# The pointer over the terminal, there before the saver (one fake-input connection for the
# whole gesture, paced by the test): a move of 10 px on both axes keeps the run, 1 px more to
# the right (11 from the start) ends it. Then clicks: a right and a middle click keep a run, a
# left click ends it. Each run ends with 0 and the terminal gets no key.
case_kwin_pointer_rules() {
  kwin_start
  kwin_terminal
  go() { touch "$work/go-$1"; }
  fake_input_gesture motion_absolute 640 200 await "$work/go-1" move 10 10 await "$work/go-2" move 1 0 await "$work/go-3"
  sleep 0.8
  kwin_saver
  go 1
  sleep 1
  expect_running "$saver" "a move of 10 px on both axes from where the pointer was when it started"
  go 2
  expect_exit_0 "$saver" 3000 "saver after 11 px to the right"
  go 3
  fake_input_done

  fake_input_gesture motion_absolute 300 300 await "$work/go-4" button right button middle await "$work/go-5" button left
  sleep 0.8
  kwin_saver
  go 4
  sleep 1
  expect_running "$saver" "a right and a middle click"
  go 5
  expect_exit_0 "$saver" 3000 "saver after a left click"
  fake_input_done
  [ -z "$(typed)" ] || fail "the terminal got '$(typed)' while the saver ran"
}

# swayidle (KWin offers it the idle protocols) starts the saver after its timeout with the
# README's line; a key ends it with 0.
case_kwin_swayidle_starts_it() {
  needs swayidle
  kwin_start
  local status=$work/home/status begin
  begin=$(now_ms)
  start_as_user swayidle swayidle timeout 1 "'$PRISM' /s; echo \$? >'$status'"
  wait_until 10000 covered Virtual-0 || fail "swayidle did not start the saver: $(tail -n 3 "$work/swayidle.log")"
  echo "ok: swayidle started the saver $(($(now_ms) - begin)) ms after it began"
  expect_notes_on Virtual-0 swayidle-notes
  fake_input key x
  wait_until 3000 test -s "$status" || fail "the saver swayidle started did not end on a key"
  [ "$(cat "$status")" = 0 ] || fail "the saver swayidle started ended with $(cat "$status")"
  echo "ok: it ended on a key with 0"
}

# The dialog under KWin: it asks for KWin's frame (xdg-decoration, server side), KWin draws
# Breeze's title bar above the 250x217 client area (KWin 5.27 draws it without sending the
# decoration's configure event, so only the picture shows that it agreed), and the dialog's own pixels are there
# (banner, badge, white text). The desktop behind is black (no Plasma shell), so what is lit is
# the frame and the dialog; shadows are nearly black and left out with a little fuzz. Cancel,
# clicked through the fake pointer, closes it with 0.
case_kwin_dialog() {
  kwin_start
  run_prism WAYLAND_DEBUG=1 /c
  local dialog_log=$prism_log shot box
  lit_box() {  # png -> "width height x y" of what is clearly lit
    convert "$1" -fuzz 8% -fill black -opaque black -fill white +opaque black -bordercolor black -border 1 \
      -format '%@' info: 2>/dev/null | awk -F'[x+]' '{print $1, $2, $3 - 1, $4 - 1}'
  }
  dialog_drawn() {
    running "$saver" || fail "the dialog ended before it showed"
    kwin_grab Virtual-0 "$work/poll.png" || return 1
    box=$(lit_box "$work/poll.png")
    local w h
    read -r w h _ <<<"$box"
    [ "${w:-0}" -ge 250 ] && [ "${h:-0}" -ge 240 ]
  }
  wait_until 8000 dialog_drawn || fail "no framed dialog appeared (lit: $box)"
  grep -q -- '-> zxdg_toplevel_decoration_v1@[0-9]*\.set_mode(2)' "$dialog_log" ||
    fail "the dialog did not ask for KWin's frame (xdg-decoration, server side)"
  sleep 0.5
  shot=$(output_shot kwin-dialog Virtual-0)
  local w h x y
  read -r w h x y < <(lit_box "$shot")
  # The client area is the bottom 250x217 inside the frame: Breeze's border is as wide at the
  # bottom as at the sides, and its title bar is above.
  local border=$(((w - 250) / 2))
  local cx=$((x + border)) cy=$((y + h - border - 217)) title=$((h - 2 * border - 217))
  [ "$title" -ge 20 ] && [ "$title" -le 60 ] || fail "no title bar above the dialog: the lit box is ${w}x$h"
  convert "$shot" -crop "250x217+$cx+$cy" +repage "$work/dialog-only.png"
  keep_artifact "$work/dialog-only.png" "${artifact_prefix}dialog-only.png"
  [ "$(colours_in "$work/dialog-only.png" 0 0 250 50 | wc -l)" -gt 20 ] || fail "the banner is missing"
  [ "$(colours_in "$work/dialog-only.png" 81 128 88 31 | wc -l)" -gt 10 ] || fail "the badge is missing"
  colours_in "$work/dialog-only.png" 40 75 180 40 | grep -qi '#FFFFFF' || fail "the choices have no white text"
  echo "ok: KWin's title bar ($title rows) above the dialog's 250x217 at $cx,$cy: banner, badge and choices drawn"
  fake_input motion_absolute $((cx + 177)) $((cy + 196)) pause 100 button left pause 100
  expect_exit_0 "$saver" 3000 "dialog after cancel"
}

# At 150 % KWin prefers the scale 1.5 (180/120) for the saver's surface: its buffers are then the
# output's true device pixels at buffer scale 1, shown through the viewport at the logical size;
# the notes follow the designed sizes at 144 dpi. On a 400x2400 output (600x3600 device
# pixels) a note's cell is 276 rows, taller than the band of 240 rows: the notes are cut at
# the band's edges, so the lit rows are the band's own (160 rows at 96 dpi, 320 at 192; a
# look where later notes hide every stem or head may show less, so a few looks are had). Only
# the sprites' colours show (no compositor blending from another scale). The 10-pixel rule is
# in logical pixels as before: 10 keep the run, 11 end it.
case_kwin_scale_1_5() {
  kwin_start 400x2400 1 1.5
  go() { touch "$work/go-$1"; }
  # KWin first prefers 1 (before the surface is on an output), then 1.5 once it is mapped, and
  # then tells where the pointer is. A run drawn at 1.5 is waited for in its protocol log.
  at_1_5() {  # log
    wait_until 8000 grep -q 'preferred_scale(180)' "$1" || fail "KWin did not prefer the scale 1.5 for the saver"
    wait_until 3000 grep -q -- '-> wl_surface@[0-9]*\.set_buffer_scale(1)' "$1" || fail "the saver did not follow the scale 1.5"
  }
  fake_input_gesture motion_absolute 200 1000 await "$work/go-1" move 10 10 await "$work/go-2" move 1 0 await "$work/go-3"
  sleep 0.8
  run_prism WAYLAND_DEBUG=1 /s
  at_1_5 "$prism_log"
  wait_until 3000 grep -q 'wl_pointer@[0-9]*\.enter(' "$prism_log" || fail "the pointer did not enter the saver"
  sed -n '/preferred_scale(180)/,$p' "$prism_log" >"$work/fractional.log"
  grep -q -- '-> wp_viewport@[0-9]*\.set_destination(400, 2400)' "$work/fractional.log" &&
    grep -q -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, 0, 600, 3600, 2400, 1)' "$work/fractional.log" ||
    fail "after KWin preferred 1.5 the saver did not draw 600x3600 buffers at buffer scale 1 shown at 400x2400"
  echo "ok: at 1.5 the saver draws 600x3600 buffers at buffer scale 1, shown at 400x2400 logical pixels"
  go 1
  sleep 1
  expect_running "$saver" "a move of 10 logical px on both axes at 1.5"
  go 2
  expect_exit_0 "$saver" 3000 "saver after 11 logical px to the right at 1.5"
  go 3
  fake_input_done

  # The looks: a screenshot of this size is slow to take and read, so no polling on it. What is
  # lit lies inside the band (all else is black) and, in some look, fills it.
  run_prism WAYLAND_DEBUG=1 /s
  at_1_5 "$prism_log"
  sleep 1
  local shot top bottom foreign looks=0
  cut_by_band() {
    looks=$((looks + 1))
    shot=$(output_shot "scale-1.5-$looks" Virtual-0)
    [ "$(image_size "$shot")" = "600 3600" ] || fail "the screenshot is $(image_size "$shot"), not 600x3600"
    read -r top bottom < <(lit_rows "$shot")
    [ -n "$top" ] || fail "no notes at 1.5"
    [ "$top" -ge 1680 ] && [ "$bottom" -le 1919 ] || fail "the notes are lit in rows $top-$bottom, beyond the band 1680-1919"
    [ "$top $bottom" = "1680 1919" ]
  }
  wait_until 5000 cut_by_band || fail "no look shows the notes cut by the band of 240 rows (1680-1919): rows $top-$bottom"
  echo "ok: the notes are cut by the band of 240 device rows, $top-$bottom; all else is black"
  foreign=$(foreign_colours "$shot")
  [ -z "$foreign" ] || fail "colours that are in no sprite: $(echo "$foreign" | head -n 5 | tr '\n' ' ')"
  echo "ok: sharp notes: only the sprites' colours"
  end_with_sigterm
}

# The dialog at 150 % keeps drawing at a whole scale, 2 (its canvas has no other), which KWin
# shrinks to 1.5: its buffers are twice its size at buffer scale 2, and its picture is kept for
# a person to look at.
case_kwin_dialog_scale_1_5() {
  kwin_start 1280x720 1 1.5
  run_prism WAYLAND_DEBUG=1 /c
  wait_until 8000 grep -q 'wl_surface@[0-9]*\.enter(' "$prism_log" || fail "the dialog did not show"
  grep -q -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, 0, 500, 434, 2000, 1)' "$prism_log" &&
    grep -q -- '-> wl_surface@[0-9]*\.set_buffer_scale(2)' "$prism_log" ||
    fail "the dialog is not drawn at twice its size at 1.5"
  echo "ok: the dialog draws at scale 2 (500x434) for KWin to shrink to 1.5"
  sleep 0.5
  output_shot dialog-1.5 Virtual-0 >/dev/null
  kill -TERM "$saver"
  expect_exit_0 "$saver" 3000 "dialog after SIGTERM"
}
