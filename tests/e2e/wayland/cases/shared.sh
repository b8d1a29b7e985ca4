# Sourced by ../cases.sh: what every case shares. What the screen shows, the saver started and
# waited for, and the checks on a run.

# The band of a full-screen output: 160 rows at scale 1, scaled with the output (1.5 too),
# centred.
band_of() {  # height scale -> "top bottom"
  local band
  band=$(awk -v s="$2" 'BEGIN { printf "%d", 160 * s + 0.5 }')
  echo "$((($1 - band) / 2)) $((($1 + band) / 2 - 1))"
}

# An output the saver has covered: black everywhere but its band; with notes in the band when
# asked. Returns 1 rather than failing, for waits.
covered() {  # output [with-notes]
  local shot width height top bottom
  shot=$(output_grab "$1" "$work/poll.png" && echo "$work/poll.png") || return 1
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

# Colours in a picture that are in none of the note sprites (nor black): what a compositor's
# scaling blends in. Nothing when the notes are drawn sharp.
foreign_colours() {  # png
  convert "$RESOURCES/quarter.bmp" "$RESOURCES/eighth.bmp" "$RESOURCES/pair.bmp" -append \
    -unique-colors -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | sort -u >"$work/palette.txt"
  echo '#000000' >>"$work/palette.txt"
  convert "$1" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | sort -u | comm -23 - <(sort -u "$work/palette.txt")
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
