# Sourced by ../cases.sh: the display backend (the switch that forces one, and weston's
# fallback without layer shell).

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

# Each display system's libraries are loaded only when it is chosen: the saver on Wayland maps
# no X library, and without libwayland-client (hidden from the program) it says so in one line
# when Wayland is forced, and otherwise falls back to the X server the session also offers.
case_display_libraries() {
  sway_start
  start_saver
  local maps=/proc/$saver/maps
  grep -q 'libwayland-client\.so' "$maps" && grep -q 'libxkbcommon\.so' "$maps" ||
    fail "the saver on Wayland maps no libwayland-client or xkbcommon: $(grep -o '[^/]*\.so[.0-9]*' "$maps" | sort -u | tr '\n' ' ')"
  if grep -E 'lib(X11|xcb|Xext|Xau|Xdmcp)\.so' "$maps"; then fail "the saver on Wayland mapped X's libraries"; fi
  echo "ok: the saver on Wayland maps libwayland-client and xkbcommon and none of X's libraries"
  end_with_sigterm

  hide_library libwayland-client.so.0
  local as_before=(${wl_as[@]+"${wl_as[@]}"}) rc=0
  wl_as=("${hide_library[@]}" ${as_before[@]+"${as_before[@]}"})
  as_user "$PRISM" --backend wayland /s >"$work/out.txt" 2>"$work/err.txt" || rc=$?
  [ "$rc" -eq 1 ] || fail "--backend wayland without libwayland-client: exit code $rc, not 1 ($(cat "$work/err.txt"))"
  [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "stderr is not one line: $(cat "$work/err.txt")"
  grep -q '^prism-chorus: .*libwayland-client\.so\.0' "$work/err.txt" ||
    fail "stderr does not name libwayland-client.so.0: $(cat "$work/err.txt")"
  echo "ok: --backend wayland without libwayland-client: exit 1, '$(cat "$work/err.txt")'"

  # Both systems offered: without libwayland-client the saver runs on X11 instead.
  # A white root window, so that "covered" means something.
  start_xvfb 1280x720x24 -wr
  local shot
  shot=$work/x-before.png
  import -window root "$shot"
  only_colour '#FFFFFF' "$shot" 0 0 1280 720
  run_prism DISPLAY="$DISPLAY" /s
  x_covered() {
    running "$saver" || fail "the saver ended: $(cat "$prism_log")"
    import -window root "$work/x-poll.png" 2>/dev/null && [ "$(colours_in "$work/x-poll.png" 0 0 1280 100)" = '#000000' ]
  }
  wait_until 8000 x_covered || fail "the saver did not cover the X screen within 8 s"
  shot=$(screenshot x11-fallback)
  only_colour '#000000' "$shot" 0 0 1280 280
  only_colour '#000000' "$shot" 0 440 1280 280
  maps=/proc/$saver/maps
  grep -q 'libX11\.so' "$maps" || fail "the saver that covered the X screen maps no libX11"
  if grep -q 'libwayland-client\.so' "$maps"; then fail "the saver mapped libwayland-client, which was hidden"; fi
  echo "ok: without libwayland-client the saver covers the X screen black outside its band, on libX11"
  wl_as=(${as_before[@]+"${as_before[@]}"})
  end_with_sigterm
}

# Under weston (headless; no layer shell) the saver falls back to a full-screen xdg toplevel:
# its protocol log shows it ask for full screen, acknowledge a configure of the output's size
# and commit a buffer of that size after it; weston's own screenshot shows its panel and
# wallpaper gone; after that first frame the log shows commit after commit damaging a moving
# part of the band, so the notes fly; SIGTERM ends it with 0. What could not be shown here: the
# notes themselves (weston's screenshot of the saver's XRGB buffer has alpha 0, and the picture
# is saved premultiplied, so every colour reads as transparent black), and the input rules
# (headless weston has no seat and offers no virtual input).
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

  # The screenshot cannot tell a flight from a still black frame, the protocol log can: commits
  # whose damage lies wholly inside the band, at more than one place.
  local top bottom
  read -r top bottom < <(band_of 720 1)
  band_commits() {  # -> "COMMITS PLACES": commits damaging only the band, distinct rectangles
    awk -v top="$top" -v bottom="$bottom" '
      /-> wl_surface@[0-9]+\.damage_buffer\(/ {
        s = $0; sub(/.*damage_buffer\(/, "", s); sub(/\).*/, "", s); split(s, v, ", ")
        damaged = 1
        if (v[3] <= 0 || v[4] <= 0 || v[2] < top || v[2] + v[4] - 1 > bottom) outside = 1
        else rects[s] = 1
      }
      /-> wl_surface@[0-9]+\.commit\(\)/ { if (damaged && !outside) commits++; damaged = outside = 0 }
      END { n = 0; for (r in rects) n++; print commits + 0, n }' "$log"
  }
  flying() { local commits places; read -r commits places < <(band_commits); [ "$commits" -ge 10 ] && [ "$places" -ge 2 ]; }
  wait_until 5000 flying || fail "no flight in the band rows $top-$bottom (commits, places: $(band_commits))"
  echo "ok: commits damaging only the band rows $top-$bottom, at moving places (commits, places: $(band_commits))"
  expect_running "$saver" "under weston"
  kill -TERM "$saver"
  expect_exit_0 "$saver" 3000 "saver under weston after SIGTERM"
}

# A Wayland start that fails lets go of its connection before X11 is tried: with an output
# sway does not have (--output) the saver runs on the X server instead, covering it, and holds
# no socket of sway's for that run.
case_x11_fallback_lets_go() {
  needs Xvfb ss
  sway_start
  start_xvfb 640x480x24
  run_prism DISPLAY="$DISPLAY" /s --output NOWHERE
  x11_covered() {
    running "$saver" || fail "the saver ended: $(cat "$prism_log")"
    # Above the band: Xvfb's own root shows its woven grey there.
    [ "$(colours_in "$(screenshot x11-poll)" 0 0 640 100)" = '#000000' ]
  }
  wait_until 8000 x11_covered || fail "the saver did not cover the X server"
  # The compositor's end of every connection to its socket, and the saver's sockets: no pair.
  local ours theirs
  ours=$(ls -l "/proc/$saver/fd" | grep -o 'socket:\[[0-9]*\]' | tr -dc '0-9\n' | sort)
  theirs=$(ss -xH | awk -v path="$wl_runtime/$wl_display" '$5 == path {print $8}' | sort)
  [ -n "$ours" ] || fail "the saver holds no socket at all (not even the X server's)"
  [ -z "$(comm -12 <(echo "$ours") <(echo "$theirs"))" ] || fail "the saver on X11 still holds a connection to sway"
  echo "ok: the saver runs on X11 and holds no connection to sway"
  end_with_sigterm
}
