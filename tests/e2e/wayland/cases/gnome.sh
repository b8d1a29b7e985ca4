# Sourced by ../cases.sh: the saver and the dialog under headless gnome-shell 43, which has no
# layer shell (the saver falls back to a full-screen toplevel per monitor), and the first pointer
# move under bare mutter. Input comes from mutter's remote desktop (gnome.sh); a gesture is
# started before the saver, as a person's keyboard and mouse are there before it.
# What gnome-shell does not let a test see: which window holds the keyboard (the saver's own
# protocol log shows it moving, WAYLAND_DEBUG); a person's keyboard or mouse that is there all
# along (the remote desktop's devices join the seat with their first event and leave with the
# session, and a device's first key reaches a window as held, not pressed, so every gesture
# wakes its devices before the saver starts); and a real display's blanking (the monitors are
# virtual).
# Its screenshots show a screen-sharing indicator in the top bar while a gesture runs.

# Starts a gesture that wakes its devices and waits for go-1 before its steps, then the saver,
# and waits until the saver covers the screen; the test touches "$work/go-1" to go on.
# Environment words (NAME=VALUE) first go to the saver.
saver_with_gesture() {  # [NAME=VALUE...] step...
  local settings=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do settings+=("$1"); shift; done
  rm -f "$work"/go-* "$work/home/woken"
  gnome_gesture wake tell "$work/home/woken" await "$work/go-1" "$@"
  # The devices are on the seat before the saver's window is.
  wait_until 5000 test -e "$work/home/woken" || fail "the input gesture did not start: $(tail -n 3 "$work/gesture.log")"
  run_prism ${settings[@]+"${settings[@]}"} /s
  saver_covers() {
    running "$saver" || fail "the saver ended before it covered the screen"
    gnome_covered
  }
  wait_until 10000 saver_covers || fail "the saver did not cover the screen within 10 s"
}

# Over a full-screen terminal: the notes fly in the band, the rest is black (the top bar and
# the terminal are covered), and the pointer drawn over the terminal is not drawn over the
# saver. Then the input rules, a table of runs: in each a gesture that
# keeps the saver, then one that ends it with 0. The terminal gets no key of any of them, and
# has the keyboard again afterwards.
case_gnome_input_rules() {
  gnome_start
  gnome_terminal
  # The pointer over the terminal is drawn (it is there only while a gesture's device is).
  rm -f "$work/home/woken"
  gnome_gesture wake to 640 200 tell "$work/home/woken" await "$work/go-0"
  wait_until 5000 test -e "$work/home/woken" || fail "the input gesture did not start"
  [ "$(colours_in "$(gnome_shot pointer-over-terminal pointer)" 600 160 80 80)" != '#111111' ] ||
    fail "no pointer is drawn over the terminal: the check below would mean nothing"
  touch "$work/go-0"
  gesture_done
  local keeps ends wrong=() first=1
  while IFS='|' read -r keeps ends; do
    [ -n "$keeps" ] || continue
    # shellcheck disable=SC2086  # the steps are words
    saver_with_gesture $keeps tell "$work/home/kept" await "$work/go-2" $ends
    if [ -n "$first" ]; then
      wait_until 8000 gnome_covered with-notes || fail "no notes in the band within 8 s"
      local shot
      shot=$(gnome_shot covered pointer)
      only_colour '#000000' "$shot" 0 0 1280 280
      only_colour '#000000' "$shot" 0 440 1280 280
      echo "ok: the top bar and the terminal are covered; notes in the band, black elsewhere, no pointer drawn"
      first=
    fi
    rm -f "$work/home/kept"
    touch "$work/go-1"
    wait_until 5000 test -e "$work/home/kept" || fail "the gesture did not get through '$keeps'"
    sleep 0.5
    if running "$saver"; then echo "ok: $keeps keeps the saver running"
    else wrong+=("$keeps ended it"); continue; fi
    touch "$work/go-2"
    if wait_until 3000 not_running "$saver"; then expect_exit_0 "$saver" 0 "saver after $ends"
    else wrong+=("$ends kept it"); end_with_sigterm; fi
    gesture_done
  done <<'TABLE'
move 10 -10 move -10 10|move 10 10 move 1 0
click right click middle|click left
key tab|key x
TABLE
  [ -z "$(typed)" ] || fail "the terminal got '$(typed)' while the saver ran"
  echo "ok: the terminal got none of the keys"
  # A new input session's first key reaches a client as already held (see gnome_input.py): the
  # keyboard is woken first, as a person's first key after a while would be taken anyway.
  gnome_input wake key z
  wait_until 3000 eval '[ "$(typed)" = z ]' || fail "after the saver the terminal got '$(typed)', not 'z'"
  echo "ok: after the saver the terminal has the keyboard again"
  [ ${#wrong[@]} -eq 0 ] || fail "wrong: $(IFS=';'; echo "${wrong[*]}")"
}

# Super opens the Activities overview above everything; a saver left running beneath it, without
# the keyboard, is of no use: the keyboard leaving the saver for the overview ends the run, as
# a key does. On two monitors the saver has a window on each; a right click on the second one
# moves the keyboard from one of the saver's windows to the other, which ends nothing.
case_gnome_super() {
  gnome_start 1280x720 1280x720
  # The pointer on the second monitor before the saver starts; a right click there later.
  gnome_input to 640 360 move 1280 0
  # The devices stay until the end: the keyboard's going away is no focus moving anywhere.
  saver_with_gesture WAYLAND_DEBUG=1 click right await "$work/go-2" key super await "$work/go-3"
  touch "$work/go-1"
  sleep 1
  expect_running "$saver" "a right click on the saver's window on the second monitor"
  # The protocol log shows that the keyboard did move from one of the saver's windows to the
  # other (mutter gives it to the window mapped last); else this part would test nothing.
  local focus
  focus=$(grep -oE 'wl_keyboard@[0-9]+\.(enter|leave)\([0-9]+, wl_surface@[0-9]+' "$prism_log" |
    sed -E 's/.*\.(enter|leave)\([0-9]+, (wl_surface@[0-9]+)/\1 \2/' | tr '\n' ' ')
  local event surface previous= moved=
  while read -r event surface; do
    [ "$event" = enter ] && [ -n "$previous" ] && [ "$surface" != "$previous" ] && moved=1
    [ "$event" = enter ] && previous=$surface
  done < <(tr ' ' '\n' <<<"$focus" | paste -d' ' - -)
  [ -n "$moved" ] || fail "the keyboard never moved between the saver's windows: $focus"
  echo "ok: the keyboard moved between the saver's windows ($focus) and the saver runs on"
  touch "$work/go-2"
  # The shell opens its overview before it takes the keyboard; on a busy machine that is slow.
  expect_exit_0 "$saver" 8000 "saver after Super"
  touch "$work/go-3"
  gesture_done
  overview_is true || fail "Super did not open the overview: this case would test nothing"
  gnome_shot overview >/dev/null
  echo "ok: the overview is open and the saver is gone (overview.png)"
}

# The first move under bare mutter: the saver's window is placed before it goes full screen, and
# the pointer's enter carries its place on the window as it lay then (here 560,240 with the
# pointer at 600,300). Measured from there, a 1 px move read as 40 px and ended the run. The
# moves count from where the pointer is: 1 px keeps it, 10 px on both axes in all keeps it, one
# more ends it.
case_gnome_mutter_first_move() {
  gnome_start mutter
  gnome_input to 600 300
  saver_with_gesture WAYLAND_DEBUG=1 move 1 0 await "$work/go-2" move 9 10 await "$work/go-3" move 1 0
  wait_until 8000 gnome_covered with-notes || fail "no notes in the band within 8 s"
  gnome_shot covered >/dev/null
  local enter
  enter=$(grep -o 'wl_pointer@[0-9]*\.enter([0-9]*, wl_surface@[0-9]*, [0-9.]*, [0-9.]*' "$prism_log" | head -n 1 |
    awk -F', ' '{printf "%d,%d", $3, $4}')
  [ -n "$enter" ] || fail "the pointer never entered the saver's window"
  [ "$enter" != 600,300 ] ||
    echo "note: mutter reported the pointer's true place on entering (600,300); the fault did not show this time"
  echo "ok: the pointer entered at $enter, the pointer being at 600,300"
  touch "$work/go-1"
  sleep 1
  expect_running "$saver" "a move of 1 px"
  touch "$work/go-2"
  sleep 1
  expect_running "$saver" "10 px on both axes in all"
  touch "$work/go-3"
  expect_exit_0 "$saver" 3000 "saver after 11 px to the right"
  gesture_done
}

# The dialog (/c) under gnome-shell: mutter draws no decorations and offers no xdg-decoration,
# so the dialog has our title strip. The windows carry the app id of the installed desktop
# entry named "Prism Chorus" (installed here in the session's home, with its icon): the shell
# knows the window as that application, shows its name in the top bar, and its icon in the
# overview. Super opens the overview; the dialog stays open, as any window does.
case_gnome_dialog() {
  local apps=$work/home/.local/share/applications icons=$work/home/.local/share/icons/hicolor/48x48/apps
  mkdir -p "$apps" "$icons"
  sed "s|@program@|$PRISM|g" "$here/../../../packaging/prism-chorus-settings.desktop.in" >"$apps/prism-chorus-settings.desktop"
  cp "$RESOURCES/prism-chorus.png" "$icons/"
  chown -R --reference="$work/home" "$work/home/.local"
  gnome_start
  run_prism WAYLAND_DEBUG=1 /c
  local shot body bw bh bx by
  dialog_drawn() {
    shot=$(gnome_shot dialog) || return 1
    # The dialog's body is the only black below the top bar: its box is the dialog's place.
    body=$(convert "$shot" -crop 1280x680+0+40 +repage -fill white +opaque black -negate \
      -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
    IFS='x+' read -r bw bh bx by <<<"$body"
    [ "$bw" = 250 ] && [ "$bh" -ge 200 ]
  }
  wait_until 8000 dialog_drawn || fail "no 250 px wide dialog on the screen (black box: $body)"
  ! grep -q '"zxdg_decoration_manager_v1"' "$prism_log" ||
    fail "gnome-shell offered xdg-decoration: the strip below would test nothing"
  bx=$((bx - 1)) by=$((by - 1 + 40))
  local strip=22 top=$((by - 22))
  convert "$shot" -crop "250x$((strip + 217))+$bx+$top" +repage "$work/window.png"
  keep_artifact "$work/window.png" "${artifact_prefix}window-only.png"
  [ "$(colours_in "$work/window.png" 0 0 120 "$strip" | wc -l)" -gt 3 ] || fail "no caption at the strip's left"
  [ "$(colours_in "$work/window.png" 150 0 70 "$strip" | wc -l)" -eq 1 ] || fail "the strip's middle is not plain"
  [ "$(colours_in "$work/window.png" $((250 - strip)) 0 "$strip" "$strip" | wc -l)" -gt 1 ] ||
    fail "no close button at the strip's right end"
  echo "ok: the dialog at $bx,$top with our strip of $strip rows: caption, plain middle, close button (window-only.png)"

  local windows
  windows=$(as_user /usr/bin/python3 "$gnome_input_script" windows) || fail "gnome-shell did not list its windows"
  grep -qx 'prism-chorus-settings.desktop|Prism Chorus|.*' <<<"$windows" ||
    fail "gnome-shell does not know the dialog as the Prism Chorus application: $windows"
  echo "ok: gnome-shell knows the dialog as prism-chorus-settings.desktop (the entry named Prism Chorus)"
  gnome_input key super
  wait_until 3000 overview_is true || fail "Super did not open the overview"
  sleep 0.5
  gnome_shot overview >/dev/null
  running "$saver" || fail "the dialog ended when the overview opened"
  echo "ok: the overview is open (overview.png shows the dialog with its icon), the dialog stays"
  kill -KILL "$saver"
}
