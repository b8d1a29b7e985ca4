# The hosted switches under a stand-in host window: --window-id, --root and the colour
# switches (sourced by ../cases.sh).

case_window_id() {
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  local format id
  for format in hex decimal; do
    start_host 400x300+100+80 || fail "the host window did not start"
    [ "$format" = hex ] && id=$(printf '0x%x' "$host") || id=$host
    start_prism --window-id "$id"
    wait_until 5000 has_child "$host" || fail "$format id $id: no window inside the host"
    wait_until 3000 child_size_is "$host" 400x300 || fail "$format id: the saver's window is $(children_of "$host")"
    check_band "window-id-$format" 100 80 400 300
    local shot
    shot=$(screenshot "window-id-$format-outside")
    only_colour '#000000' "$shot" 0 0 1024 80
    only_colour '#000000' "$shot" 0 380 1024 388
    only_colour '#000000' "$shot" 0 80 100 300
    only_colour '#000000' "$shot" 500 80 524 300
    echo "ok: $format id $id: nothing drawn outside the host's window"
    if [ "$format" = hex ]; then
      kill -TERM "$prism"
      expect_exit_0 "$prism" 3000 "saver after SIGTERM"
      kill -KILL "$host_pid"
    fi
  done

  # The host's input stays the host's: a click and a key change nothing, the pointer shows.
  xdotool mousemove 300 230 click 1 key a
  if [ -n "${PROBE:-}" ]; then
    [ "$("$PROBE")" = visible ] || fail "the pointer is hidden over the host's window"
  fi
  sleep 0.5
  running "$prism" || fail "input in the host's window ended the saver"
  echo "ok: a click and a key in the host's window leave the saver running, pointer shown"

  # A new size of the host's window is followed: a new band in its middle.
  xdotool windowsize "$host" 600 400
  wait_until 3000 child_size_is "$host" 600x400 || fail "the saver did not follow the resize: $(children_of "$host")"
  check_band window-id-resized 100 80 600 400

  expect_reset "$host" "$prism"
  check_band window-id-reset 100 80 600 400

  # The host closes its window: the saver ends at once.
  kill -USR1 "$host_pid"
  expect_exit_0 "$prism" 1000 "saver after its host's window was destroyed"
}

# --root with no window named: the root window, where the saver is the desktop's background,
# under every other window.
case_root_window() {
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  start_host 300x420+50+200 || fail "the host window did not start"
  local prism_wrapper=(env -u XSCREENSAVER_WINDOW)
  start_prism --root
  check_band root-window-right 350 0 674 768
  local shot
  shot=$(screenshot root-window)
  only_colour '#404040' "$shot" 50 200 300 420
  echo "ok: the other window stays above the saver"
  kill -TERM "$prism"
  expect_exit_0 "$prism" 3000 "saver after SIGTERM"
}

# The colour choice of the host's settings page wins over the stored one for the run, and
# the stored one stays as it was. The host's window is the whole screen, as XScreenSaver's is.
case_colour_switches() {
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  local settings=$XDG_CONFIG_HOME/prism-chorus/settings.ini
  mkdir -p "$(dirname "$settings")"
  local switch stored mode
  for switch in --cycle --random; do
    [ "$switch" = --cycle ] && stored=0 mode=cycling || stored=1 mode=fixed
    printf '[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=sz:%s\n' "$stored" >"$settings"
    cp "$settings" "$work/settings.before"
    start_host 1024x768+0+0 || fail "the host window did not start"
    start_prism --window-id "$host" "$switch"
    wait_until 5000 band_lit_now 0 304 1024 160 || fail "$switch: no notes"
    sleep 1.5  # a few notes on the screen to follow from shot to shot
    local shots
    mapfile -t shots < <(notes_shots "$mode" "$mode" 4)
    "$NOTES_CHECK" "$mode" "${shots[@]}" >"$work/notes.log" || fail "$switch over a stored $stored: $(cat "$work/notes.log")"
    echo "ok: $switch over a stored $stored: $(grep -c '^ok' "$work/notes.log") checks of the notes pass"
    kill -TERM "$prism"
    expect_exit_0 "$prism" 3000 "saver $switch after SIGTERM"
    cmp -s "$settings" "$work/settings.before" || fail "$switch changed the stored setting"
    kill -KILL "$host_pid"
  done
}
