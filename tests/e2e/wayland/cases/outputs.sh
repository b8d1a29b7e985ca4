# Sourced by ../cases.sh: outputs (scale 2, a scale change, an output added mid-run, the notes'
# output).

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
