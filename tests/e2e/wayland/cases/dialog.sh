# Sourced by ../cases.sh: the settings dialog as a Wayland window of its own, with no X server
# anywhere: its look, the choice saved or kept, the keys, the boxes it shows, the link's hint,
# sharp text at 200 %, and weston's title strip.

# ---- the settings file ----------------------------------------------------------------------
# The session's user owns it, as a person's own settings file.
settings_file() { echo "$work/home/.config/prism-chorus/settings.ini"; }
store_value() {  # the Color line's value, as the file holds it ("sz:1", "dword:1")
  mkdir -p "$(dirname "$(settings_file)")"
  printf '[Software\\Brightloom]\n[Software\\Brightloom\\PrismChorus]\nColor=%s\n' "$1" >"$(settings_file)"
  chown -R --reference="$work/home" "$work/home/.config"
}
stored_value() { sed -n 's/^Color=//p' "$(settings_file)" 2>/dev/null; }
expect_stored() {  # value what
  [ "$(stored_value)" = "$1" ] || fail "$2: stored '$(stored_value)', not $1"
  echo "ok: $2: stored $1"
}

# ---- the program's windows, as sway shows them ------------------------------------------------

# The program's toplevels: one line each, "con_id x y width height title", the place and size
# those of the surface's own area (sway's decorations left out), in the layout's coordinates.
windows_of() {  # pid
  as_user swaymsg -t get_tree -r | jq -r --argjson pid "$1" '
    [.. | objects | select(.pid? == $pid and .type? != null)] | .[] |
    "\(.id) \(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.name)"'
}
window_count() { windows_of "$1" | wc -l; }

# The dialog: the program's 250x217 toplevel; its surface origin goes to $dx, $dy, its sway
# container to $dialog_con.
dialog_shown() {
  local line
  line=$(windows_of "$saver" | awk '$4 == 250 && $5 == 217' | head -n 1)
  [ -n "$line" ] || return 1
  read -r dialog_con dx dy _ _ dialog_title <<<"$line"
}

# Opens the dialog with the arguments given (environment words first, as run_prism takes them),
# its protocol log on, and waits until it is shown and drawn.
start_dialog() {  # [NAME=VALUE...] [arguments]
  run_prism WAYLAND_DEBUG=1 "$@"
  dialog_log=$prism_log
  wait_for_dialog
}
wait_for_dialog() {
  # sway may still move a new window once it is drawn (placing it, adding its title bar): the
  # place must hold over two looks.
  local last=
  dialog_up() {
    running "$saver" || fail "the program ended before a dialog showed (exit $(wait "$saver"; echo $?))"
    dialog_shown && drawn_at "$dx" "$dy" || return 1
    [ "$last" = "$dx $dy" ] && return 0
    last="$dx $dy"
    return 1
  }
  wait_until 5000 dialog_up || fail "no 250x217 dialog appeared: $(windows_of "$saver" | tr '\n' ';')"
}
# Whether the output shows the banner's many colours at a surface origin.
drawn_at() {  # x y
  as_user grim -o HEADLESS-1 - >"$work/poll.png" 2>/dev/null || return 1
  local s=${scale:-1}
  [ "$(colours_in "$work/poll.png" $(($1 * s)) $(($2 * s)) $((250 * s)) $((50 * s)) | wc -l)" -gt 20 ]
}

# The dialog's surface alone, from a screenshot of the output, in device pixels.
dialog_shot() {  # name -> path
  local s=${scale:-1} shot path="$work/$1-only.png"
  shot=$(output_shot "$1" HEADLESS-1)
  convert "$shot" -crop "$((250 * s))x$((217 * s))+$((dx * s))+$((dy * s))" +repage "$path"
  keep_artifact "$path" "${artifact_prefix:-}$1-only.png"
  echo "$path"
}

# A click at a place in the dialog, with a pointer that comes for the click and goes again.
click_client() {  # x y
  pointer motion_absolute $((dx + $1)) $((dy + $2)) "$layout_width" "$layout_height" pause 100 button left pause 100
}
# Places in the dialog: the two choices, then the save and cancel buttons (after FormCreate
# moved them), the link and a bare place.
random_choice="56 83"; cycle_choice="56 105"; save_button="72 196"; cancel_button="177 196"
link="30 166"; bare="6 140"

# Which choice the shown dialog has: 0, 1, or "none"; read from the dots of the two round
# boxes (black when chosen, white when not).
shown_choice() {
  local shot dot0 dot1
  shot=$(dialog_shot "${1:-choice}")
  dot0=$(colours_in "$shot" 30 87 1 1)
  dot1=$(colours_in "$shot" 30 107 1 1)
  case "$dot0 $dot1" in
  "#000000 #FFFFFF") echo 0 ;;
  "#FFFFFF #000000") echo 1 ;;
  "#FFFFFF #FFFFFF") echo none ;;
  *) echo "unreadable ($dot0 $dot1)" ;;
  esac
}
# A key or a click is drawn a moment later: the shown choice is waited for.
expect_choice() {  # index what [shot-name]
  local now
  choice_is() { now=$(shown_choice "${3:-choice}"); [ "$now" = "$1" ]; }
  wait_until 2000 choice_is "$@" || fail "$2: the dialog shows choice $now, not $1"
  echo "ok: $2: choice $1 is shown"
}

still_open() {  # what
  sleep 0.5
  running "$saver" || fail "$1: the dialog closed"
  dialog_shown || fail "$1: the dialog is no longer shown"
}

# sway draws title bars (as on a person's desktop), so that the screenshots show its decoration
# of the dialog.
dialog_session() {  # sway with the dialog's output, and no X anywhere
  needs_pointer_helper
  sway_start 1280x720 "default_border normal" "default_floating_border normal"
  layout_width=1280 layout_height=720
  [ -z "${DISPLAY:-}" ] || unset DISPLAY
}

# ---- the cases --------------------------------------------------------------------------------

# The dialog as X11 draws it, as a reference: the same program on a private Xvfb with an empty
# settings folder, as the session's user. Prints the path of its 250x217 client area.
x11_reference() {
  local config=$work/home/x11-config display window x y
  mkdir -p "$config"
  chown --reference="$work/home" "$config"
  # The server's own pid is ours to end; the dialog is a session process.
  start_xvfb 640x480x24
  display=$DISPLAY
  unset DISPLAY
  start_as_user x11-dialog DISPLAY="$display" XDG_CONFIG_HOME="$config" "$PRISM" /c
  local pid=$last_pid
  x11_window() {
    window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$window" ]
  }
  wait_until 5000 x11_window || fail "the X11 reference dialog did not open: $(cat "$work/x11-dialog.log")"
  sleep 0.5
  read -r x y _ _ < <(DISPLAY=$display geometry "$window")
  DISPLAY=$display import -window root "$work/x11.png"
  convert "$work/x11.png" -crop "250x217+$x+$y" +repage "$work/x11-only.png"
  keep_artifact "$work/x11-only.png" "${artifact_prefix}x11-only.png"
  kill -KILL "$pid" "$xvfb" 2>/dev/null || true
  echo "$work/x11-only.png"
}

# `/c` opens a 250x217 xdg toplevel with the caption as its title, decorated by sway through
# xdg-decoration; its surface shows what the X11 dialog shows, pixel for pixel (the same faces
# through FreeType instead of Xft), with no X server within its reach; cancel ends it with 0.
case_dialog_looks_right() {
  needs Xvfb xdotool xwininfo import xdpyinfo unshare
  local reference
  reference=$(x11_reference)
  # No X for the dialog: no DISPLAY, and a network namespace (no abstract X sockets) over an
  # empty /tmp/.X11-unix (no socket files), so that not even a display it guessed could
  # answer. An X server of our own shows that this shuts X out: it answers here, not there.
  local no_x=(unshare --net --mount -- sh -c 'mount -t tmpfs -o mode=1777 no-x /tmp/.X11-unix && exec "$@"' no-x)
  [ "$(id -u)" -eq 0 ] || no_x=(unshare --map-root-user "${no_x[@]:1}")
  start_xvfb 320x240x24
  local probe=$DISPLAY
  unset DISPLAY
  xdpyinfo -display "$probe" >/dev/null 2>&1 || fail "our X server $probe does not answer"
  "${no_x[@]}" sh -c '[ -z "$(ls -A /tmp/.X11-unix)" ] && ! xdpyinfo -display "$1" >/dev/null 2>&1' \
    probe "$probe" || fail "an X socket or the X server $probe can be reached where the dialog runs"
  echo "ok: where the dialog runs no X socket is left and our X server $probe does not answer"
  dialog_session
  local user_only=(${wl_as[@]+"${wl_as[@]}"})
  wl_as=("${no_x[@]}" ${user_only[@]+"${user_only[@]}"})
  start_dialog /c
  wl_as=(${user_only[@]+"${user_only[@]}"})
  [ "$dialog_title" = "Prism Chorus" ] || fail "the dialog's title is '$dialog_title'"
  grep -q 'xdg_wm_base@[0-9]*\.get_xdg_surface(' "$dialog_log" &&
    grep -q 'xdg_surface@[0-9]*\.get_toplevel(' "$dialog_log" || fail "the dialog is no xdg toplevel"
  grep -q -- '-> zxdg_decoration_manager_v1@[0-9]*\.get_toplevel_decoration(' "$dialog_log" &&
    grep -q -- '-> zxdg_toplevel_decoration_v1@[0-9]*\.set_mode(2)' "$dialog_log" ||
    fail "the dialog did not ask for sway's decorations (xdg-decoration, server side)"
  local border
  border=$(as_user swaymsg -t get_tree -r | jq -r --argjson id "$dialog_con" '.. | objects | select(.id? == $id) |
    "\(.border) \(.type) \(.deco_rect.height)"')
  [[ $border == "normal floating_con "* ]] && [ "${border##* }" -gt 0 ] ||
    fail "sway does not float the dialog under a title bar (border, node type, title bar height: $border)"
  echo "ok: an xdg toplevel '$dialog_title', 250x217, floating under sway's title bar"
  output_shot dialog-desktop HEADLESS-1 >/dev/null
  local shot
  shot=$(dialog_shot dialog)
  [ "$(colours_in "$shot" 0 0 250 50 | wc -l)" -gt 20 ] || fail "the banner is missing"
  [ "$(colours_in "$shot" 81 128 88 31 | wc -l)" -gt 10 ] || fail "the badge is missing"
  colours_in "$shot" 40 75 180 40 | grep -qi '#FFFFFF' || fail "the choices have no white text"
  local button bx by
  for button in "40 184" "145 184"; do
    read -r bx by <<<"$button"
    [ "$(colours_in "$shot" $((bx + 5)) $((by + 5)) 55 15 | wc -l)" -gt 2 ] || fail "the button at $bx,$by has no caption"
  done
  echo "ok: banner, badge, choices and buttons are drawn"
  # Pixel for pixel as on X11; the differing pixels, when there are any, are kept as a picture.
  local differing
  differing=$(compare -metric AE "$shot" "$reference" "$work/x11-difference.png" 2>&1 >/dev/null) || true
  keep_artifact "$work/x11-difference.png" "${artifact_prefix}x11-difference.png"
  [ "$differing" = 0 ] || fail "$differing pixels differ from the X11 dialog's (x11-difference.png)"
  echo "ok: the dialog's 250x217 pixels are the X11 dialog's"
  click_client $cancel_button
  expect_exit_0 "$saver" 3000 "dialog after cancel"
}

# Clicks choose and save: cycling stores 1 with `/c`, random colours 0 with no switch; the file
# holds the value as text, and each save closes the dialog with 0.
case_dialog_saves() {
  dialog_session
  start_dialog /c
  expect_choice 0 "with nothing stored" opened-empty
  click_client $cycle_choice
  expect_choice 1 "a click on cycling" clicked-cycle
  click_client $save_button
  expect_exit_0 "$saver" 3000 "dialog after choosing cycling and saving"
  expect_stored sz:1 "save after choosing cycling"
  start_dialog  # no switch opens the dialog too
  expect_choice 1 "with 1 stored"
  click_client $random_choice
  click_client $save_button
  expect_exit_0 "$saver" 3000 "dialog after choosing random colours and saving"
  expect_stored sz:0 "save after choosing random colours"
}

# Cancel keeps the file as it was after a change of choice, and so does sway's close (what a
# person's close key or the title bar's close does: the toplevel's close event).
case_dialog_cancel_keeps() {
  dialog_session
  store_value sz:0
  local before
  before=$(cat "$(settings_file)")
  start_dialog /c
  click_client $cycle_choice
  expect_choice 1 "a click on cycling"
  click_client $cancel_button
  expect_exit_0 "$saver" 3000 "dialog after cancel"
  [ "$(cat "$(settings_file)")" = "$before" ] || fail "cancel changed the file: $(cat "$(settings_file)")"
  echo "ok: cancel keeps the file as it was"
  start_dialog /c
  click_client $cycle_choice
  sway_do "[con_id=$dialog_con] kill"
  expect_exit_0 "$saver" 3000 "dialog after sway's close"
  [ "$(cat "$(settings_file)")" = "$before" ] || fail "the close changed the file: $(cat "$(settings_file)")"
  echo "ok: the close keeps the file as it was"
}

# The keys, typed with wtype: Enter and Escape do nothing of their own (the dialog has no
# default or cancel button); Down and Up choose; Tab keeps the focus on the choices (the only
# control that takes it), so the arrows still choose after it.
case_dialog_keys() {
  needs wtype
  dialog_session
  store_value sz:0
  start_dialog /c
  type_keys -k Return -k Escape
  still_open "Enter and Escape"
  expect_choice 0 "after Enter and Escape"
  expect_stored sz:0 "after Enter and Escape"
  type_keys -k Down
  expect_choice 1 "Down" after-down
  type_keys -k Up
  expect_choice 0 "Up" after-up
  type_keys -k Tab
  type_keys -k Right
  expect_choice 1 "Tab, then Right" after-tab-right
  type_keys -k Tab
  type_keys -k Left
  expect_choice 0 "Tab, then Left" after-tab-left
  type_keys -k Down
  click_client $save_button
  expect_exit_0 "$saver" 3000 "dialog after Down and save"
  expect_stored sz:1 "Down, then save"
}

# A value of the wrong type: the error box comes first, captioned Prism Chorus; Enter takes it
# away; the dialog then opens in its designed state (cycling chosen, the buttons where the form
# places them: save at 56), and saving replaces the value with text.
case_dialog_wrong_type() {
  needs wtype
  dialog_session
  store_value dword:1
  run_prism WAYLAND_DEBUG=1 /c
  local box
  box_up() {
    running "$saver" || fail "the program ended before it showed anything"
    box=$(windows_of "$saver" | head -n 1)
    [ -n "$box" ] && ! dialog_shown
  }
  wait_until 5000 box_up || fail "no error box came first: $(windows_of "$saver" | tr '\n' ';')"
  read -r _ bx by bw bh btitle <<<"$box"
  [ "$btitle" = "Prism Chorus" ] || fail "the error box's title is '$btitle'"
  sleep 0.3
  local shot
  shot=$(output_shot wrong-type-box HEADLESS-1)
  convert "$shot" -crop "${bw}x$bh+$bx+$by" +repage "$work/box.png"
  keep_artifact "$work/box.png" "${artifact_prefix}box-only.png"
  [ "$(colours_in "$work/box.png" 0 0 "$bw" "$bh" | wc -l)" -gt 4 ] || fail "the error box shows nothing"
  echo "ok: an error box '$btitle' (${bw}x$bh) came first"
  type_keys -k Return
  wait_for_dialog
  [ "$(window_count "$saver")" -eq 1 ] || fail "the error box stayed: $(windows_of "$saver" | tr '\n' ';')"
  expect_choice 1 "after the type error" wrong-type-dialog
  click_client 86 196
  expect_exit_0 "$saver" 3000 "dialog after saving over a value of the wrong type"
  expect_stored sz:1 "save over a value of the wrong type"
}

# A save into a folder the user may not write: the error box is a second toplevel whose parent
# is the dialog; the dialog stays open and takes no click while the box is there; once the box
# is gone the dialog works again, and the file is as it was.
case_dialog_save_error() {
  needs wtype
  dialog_session
  store_value sz:0
  local before folder
  before=$(cat "$(settings_file)")
  folder=$(dirname "$(settings_file)")
  chmod 555 "$folder"
  start_dialog /c
  click_client $cycle_choice
  click_client $save_button
  local box
  box_up() { box=$(windows_of "$saver" | awk -v d="$dialog_con" '$1 != d' | head -n 1); [ -n "$box" ]; }
  wait_until 3000 box_up || fail "no error box after a save into an unwritable folder"
  still_open "a failed save"
  read -r box_con bx by bw bh btitle <<<"$box"
  [ "$btitle" = "Prism Chorus" ] || fail "the error box's title is '$btitle'"
  local shot
  shot=$(output_shot save-error HEADLESS-1)
  convert "$shot" -crop "${bw}x$bh+$bx+$by" +repage "$work/box.png"
  keep_artifact "$work/box.png" "${artifact_prefix}box-only.png"
  [ "$(colours_in "$work/box.png" 0 0 "$bw" "$bh" | wc -l)" -gt 4 ] || fail "the error box shows nothing"
  echo "ok: an error box '$btitle' (${bw}x$bh) is shown, and the dialog stays open"
  # The dialog takes no input meanwhile: a click on cancel leaves it open. The box is first
  # moved aside, as a person would drag it, so that the click lands on the dialog.
  sway_do "[con_id=$box_con] move position 0 0"
  click_client $cancel_button
  still_open "a click on cancel while the error box is open"
  echo "ok: a click on cancel while the box is open does nothing"
  # A person goes back to the box and takes it away with Enter.
  sway_do "[con_id=$box_con] focus"
  type_keys -k Return
  wait_until 3000 eval '[ "$(window_count "$saver")" -eq 1 ]' || fail "Enter did not take the error box away"
  still_open "the error box taken away"
  [ "$(cat "$(settings_file)")" = "$before" ] || fail "the failed save changed the file: $(cat "$(settings_file)")"
  click_client $cancel_button
  expect_exit_0 "$saver" 3000 "dialog after the error box and cancel"
  echo "ok: after the box the dialog takes clicks again; the file is as it was"
  # The box's parent was the dialog (the first toplevel the program made), so that the
  # compositor keeps it over the dialog and with it.
  local toplevels
  toplevels=$(grep -o 'get_toplevel(new id xdg_toplevel@[0-9]*)' "$dialog_log" | grep -o 'xdg_toplevel@[0-9]*' | head -n 2)
  [ "$(wc -l <<<"$toplevels")" -eq 2 ] || fail "the program made no second toplevel"
  local dialog_toplevel box_toplevel
  dialog_toplevel=$(sed -n 1p <<<"$toplevels") box_toplevel=$(sed -n 2p <<<"$toplevels")
  grep -q -- "-> $box_toplevel\.set_parent($dialog_toplevel)" "$dialog_log" ||
    fail "the error box's toplevel ($box_toplevel) was given no parent: no set_parent($dialog_toplevel) in the protocol log"
  echo "ok: the error box's parent is the dialog"
}

# The link: moving onto it turns it to the highlight colour (red 0xFF, green and blue 0x77);
# resting there brings the hint, a popup of the dialog's, just below the pointer; it goes
# after a while by itself, and a move onto the bare form turns the link white again.
case_dialog_hint() {
  dialog_session
  start_dialog /c
  local before
  before=$(dialog_shot link-before)
  colours_in "$before" 12 160 225 12 | grep -qi '#FFFFFF' || fail "the link is not white at first"
  as_user "$pointer_helper" motion_absolute $((dx + ${link% *})) $((dy + ${link#* })) "$layout_width" "$layout_height" \
    await "$work/go-1" motion_absolute $((dx + ${bare% *})) $((dy + ${bare#* })) "$layout_width" "$layout_height" \
    await "$work/go-2" >"$work/pointer.log" 2>&1 &
  local gesture=$!
  started+=("$gesture")
  popup_made() { grep -q 'xdg_popup@[0-9]*\.configure(' "$dialog_log"; }
  wait_until 3000 popup_made || fail "no popup within 3 s of resting on the link"
  # Where the compositor put it, relative to the dialog: below the pointer, near it.
  local hx hy hw hh px=${link% *} py=${link#* }
  IFS=', ' read -r hx hy hw hh < <(grep -o 'xdg_popup@[0-9]*\.configure([^)]*)' "$dialog_log" | head -n 1 |
    sed 's/.*(\(.*\))/\1/')
  [ "$hy" -gt "$py" ] && [ "$hy" -le $((py + 40)) ] && [ "$hx" -ge $((px - 40)) ] && [ "$hx" -le $((px + 40)) ] ||
    fail "the hint (${hw}x$hh at $hx,$hy in the dialog) is not just below the pointer at $px,$py"
  [ "$hw" -gt 100 ] && [ "$hh" -gt 10 ] && [ "$hh" -lt 40 ] || fail "the hint is ${hw}x$hh: not one line of its words"
  hx=$((dx + hx)) hy=$((dy + hy))
  # Its words: dark on light, so more than the background's colour (and a frame's).
  local colours
  hint_has_words() {
    as_user grim -o HEADLESS-1 - >"$work/hint.png" 2>/dev/null || return 1
    colours=$(colours_in "$work/hint.png" "$hx" "$hy" "$hw" "$hh")
    [ "$(wc -l <<<"$colours")" -gt 3 ]
  }
  local words=yes hint_colours
  wait_until 1500 hint_has_words || words=no
  hint_colours=$colours
  keep_artifact "$work/hint.png" "${artifact_prefix}hint.png"
  convert "$work/hint.png" -crop "$((hw + 40))x$((hh + 60))+$((hx - 20))+$((hy - 40))" +repage "$work/hint-only.png"
  keep_artifact "$work/hint-only.png" "${artifact_prefix}hint-only.png"
  echo "ok: a hint popup ${hw}x$hh at $hx,$hy, just below the pointer (its words are checked last)"
  popup_gone() { grep -q -- '-> xdg_popup@[0-9]*\.destroy()' "$dialog_log"; }
  wait_until 5000 popup_gone || fail "the hint stayed more than 5 s"
  echo "ok: the hint went by itself"
  local highlighted
  highlighted=$(dialog_shot link-highlighted)
  # The part of the link right of the pointer: sway draws the pointer into the screenshots.
  colours_in "$highlighted" 60 160 177 12 | grep -qi '#FF7777' ||
    fail "the link is not in the highlight colour under the pointer"
  ! colours_in "$highlighted" 60 160 177 12 | grep -qi '#FFFFFF' || fail "white is left in the link under the pointer"
  touch "$work/go-1"
  link_white() {
    as_user grim -o HEADLESS-1 - >"$work/poll.png" 2>/dev/null || return 1
    colours=$(colours_in "$work/poll.png" $((dx + 12)) $((dy + 160)) 225 12)
    grep -qi '#FFFFFF' <<<"$colours" && ! grep -qi '#FF7777' <<<"$colours"
  }
  wait_until 2000 link_white || fail "the link stayed highlighted over the bare form"
  dialog_shot link-after >/dev/null
  echo "ok: the link turns #FF7777 under the pointer and white again over the bare form"
  touch "$work/go-2"
  wait "$gesture" || fail "the pointer helper failed: $(cat "$work/pointer.log")"
  click_client $cancel_button
  expect_exit_0 "$saver" 3000 "dialog after the hint and cancel"
  [ "$words" = yes ] ||
    fail "the hint (${hw}x$hh at $hx,$hy) showed no words, only $(tr '\n' ' ' <<<"$hint_colours")(hint-only.png)"
  echo "ok: the hint showed its words"
}

# A click on the link starts the desktop's opener (xdg-open, a stand-in here that writes down
# what it was given) with the address alone, as one argument, once; the dialog stays open and
# reaps it.
case_dialog_link_opens() {
  dialog_session
  local home_page=${PRISM_HOME_PAGE:-https://www.example.com/prism-chorus} record=$work/home/xdg-open.txt
  mkdir -p "$work/opener"
  cat >"$work/opener/xdg-open" <<STANDIN
#!/bin/sh
# What xdg-open was given: the number of arguments, then each on a line of its own.
{ echo "\$#"; for argument in "\$@"; do echo "\$argument"; done; } >>"$record"
STANDIN
  chmod 755 "$work/opener" "$work/opener/xdg-open"
  start_dialog PATH="$work/opener:/usr/local/bin:/usr/bin:/bin" /c
  click_client 60 165
  wait_until 5000 test -s "$record" || fail "a click on the link started no xdg-open"
  sleep 1  # a second start, were there one
  [ "$(cat "$record")" = "$(printf '1\n%s\n' "$home_page/")" ] ||
    fail "xdg-open was given $(tr '\n' '|' <"$record"), not the one argument $home_page/"
  echo "ok: xdg-open is given '$home_page/' alone, as one argument, once"
  no_zombie() { ! ps -o stat= --ppid "$saver" | grep -q '^Z'; }
  wait_until 3000 no_zombie || fail "the ended xdg-open is left a zombie of the dialog"
  still_open "the click on the link"
  click_client $cancel_button
  expect_exit_0 "$saver" 3000 "dialog after the link and cancel"
}

# At 200 % the dialog is 500x434 device pixels and its words are drawn at that size: not the
# 100 % words enlarged (their edges would be 2x2 blocks), and the same words (halved, each glyph
# looks like its 100 % self, so none turned into a box). Clicks land where they did at 100 %.
case_dialog_scale_2() {
  dialog_session
  start_dialog /c
  local small
  small=$(dialog_shot scale-1)
  click_client $cancel_button
  expect_exit_0 "$saver" 3000 "dialog at 100 % after cancel"
  output_mode HEADLESS-1 2560x1440 2
  layout_width=1280 layout_height=720
  scale=2
  start_dialog /c
  local large
  large=$(dialog_shot scale-2)
  local w h
  read -r w h < <(image_size "$large")
  [ "$w $h" = "500 434" ] || fail "the dialog's shot at 200 % is ${w}x$h"
  convert "$small" -sample 200% "$work/scale-1-enlarged.png"
  keep_artifact "$work/scale-1-enlarged.png" "${artifact_prefix}scale-1-enlarged.png"
  # The words: the group's caption, the two choices, the link and the buttons' captions.
  local region rx ry rw rh blocks worst
  for region in "24 64 80 14" "40 78 180 36" "12 160 225 12" "46 188 55 17" "151 188 55 17"; do
    read -r rx ry rw rh <<<"$region"
    convert "$large" -crop "$((2 * rw))x$((2 * rh))+$((2 * rx))+$((2 * ry))" +repage "$work/words.png"
    # Pixels that differ from their 2x2 block's first: none when the words were enlarged.
    blocks=$(convert "$work/words.png" -sample 50% -sample 200% png:- |
      compare -metric AE "$work/words.png" - null: 2>&1) || true
    [ "${blocks%%.*}" -gt 20 ] ||
      fail "the words at $region are 100 % words enlarged ($blocks pixels differ from 2x2 blocks)"
    # Halved, they are the 100 % words, glyph by glyph: the mean difference over each glyph-sized
    # cell (12x12) stays small; a box or a gap in place of one glyph makes one cell differ by
    # about 0.1 (0.012 for the 100 % words enlarged and halved again).
    convert "$small" -crop "${rw}x$rh+$rx+$ry" +repage -colorspace gray "$work/words-1.png"
    convert "$work/words.png" -colorspace gray -resize 50% "$work/words-halved.png"
    worst=$(convert "$work/words-halved.png" "$work/words-1.png" -blur 0x1 -compose difference -composite \
      -colorspace gray -filter box -resize 8.3333% -format '%[fx:maxima]' info:)
    awk -v e="$worst" 'BEGIN {exit !(e < 0.05)}' ||
      fail "a glyph of the words at $region at 200 % is not the one at 100 % (a cell differs by $worst)"
    echo "ok: words at $region: $blocks pixels off 2x2 blocks; halved, no glyph cell differs by more than $worst"
  done
  click_client $cycle_choice
  click_client $save_button
  expect_exit_0 "$saver" 3000 "dialog at 200 % after choosing cycling and saving"
  expect_stored sz:1 "save at 200 %"
}

# Forcing X11 with no X server under sway: one line on stderr, exit 1, for the dialog too.
case_dialog_backend_x11() {
  sway_start
  local rc=0
  as_user "$PRISM" --backend x11 /c >"$work/out.txt" 2>"$work/err.txt" || rc=$?
  [ "$rc" -eq 1 ] || fail "exit code $rc, not 1 ($(cat "$work/err.txt"))"
  [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "stderr is not one line: $(cat "$work/err.txt")"
  [ ! -s "$work/out.txt" ] || fail "wrote to stdout: $(cat "$work/out.txt")"
  echo "ok: --backend x11 /c with no X server: exit 1, '$(cat "$work/err.txt")'"
}

# Under weston, which offers no xdg-decoration, the dialog draws a title strip of its own above
# its 250x217 area: the caption and a close button. What weston lets a test see: the protocol
# log (the globals, the title, the buffers) and weston-screenshooter's picture, whose shapes
# are right but whose colours are not (see below), so the strip is checked by its shapes and
# the dialog is not compared with X11's here. What it does not let a test do: click, drag or
# type (headless weston has no seat and no virtual input), so the strip's close button and
# dragging are not tried here.
case_dialog_weston() {
  weston_start 1280x720
  run_prism WAYLAND_DEBUG=1 /c
  local log=$prism_log
  wait_until 8000 grep -q -- '-> wl_surface@[0-9]*\.commit()' "$log" || fail "the dialog committed no surface"
  sleep 0.5
  running "$saver" || fail "the dialog ended under weston: $(tail -n 3 "$log")"
  ! grep -q '"zxdg_decoration_manager_v1"' "$log" || fail "weston offered xdg-decoration: this case would test nothing"
  grep -q -- '-> xdg_toplevel@[0-9]*\.set_title("Prism Chorus")' "$log" || fail "the toplevel's title is not Prism Chorus"
  local size
  size=$(grep -o -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, [0-9]*, [0-9]*, [0-9]*' "$log" |
    awk -F', ' '$3 >= 250 && $4 > 217 {print $3 "x" $4; exit}')
  [ -n "$size" ] || fail "no buffer larger than the 250x217 dialog: no room for a title strip"
  echo "ok: no xdg-decoration; a toplevel 'Prism Chorus' drawn into a ${size} buffer, room for a strip above 250x217"
  # weston's screenshot keeps a client's XRGB pixels with a tiny alpha (the dialog reads as
  # nearly transparent) and colours coarsened by it; the shapes survive with the alpha left
  # out. The window is where the alpha is not opaque.
  local shot box ww wh wx wy
  shot=$(weston_shot dialog)
  box=$(convert "$shot" -alpha extract -threshold 99% -negate -bordercolor black -border 1 -format '%@' info:)
  IFS='x+' read -r ww wh wx wy <<<"$box"
  wx=$((wx - 1)) wy=$((wy - 1))
  [ "${ww}x$wh" = "$size" ] || fail "weston's screenshot shows no ${size} window (not opaque: $box)"
  convert "$shot" -crop "${ww}x$wh+$wx+$wy" +repage -alpha off "$work/window.png"
  keep_artifact "$work/window.png" "${artifact_prefix}window-only.png"
  # The strip: the rows above the dialog's own 217; the caption at its left, a plain middle,
  # the close button at its right end.
  local strip=$((wh - 217))
  [ "$(colours_in "$work/window.png" 0 0 120 "$strip" | wc -l)" -gt 3 ] || fail "no caption at the strip's left"
  [ "$(colours_in "$work/window.png" 150 0 70 "$strip" | wc -l)" -eq 1 ] || fail "the strip's middle is not plain"
  [ "$(colours_in "$work/window.png" $((ww - strip)) 0 "$strip" "$strip" | wc -l)" -gt 1 ] ||
    fail "no close button at the strip's right end"
  [ "$(colours_in "$work/window.png" 0 "$strip" "$ww" 50 | wc -l)" -gt 20 ] || fail "no banner below the strip"
  echo "ok: weston shows the window ${ww}x$wh: a strip of $strip rows with a caption and a close button," \
    "the dialog below (window-only.png)"
  kill -KILL "$saver"
}

# The dialog's pointer comes from the user's cursor theme at the user's size ($XCURSOR_THEME,
# $XCURSOR_SIZE), as every other client's. Over the dialog's black body a pointer shows as the
# pixels a screenshot with it differs in from one taken before it came: Adwaita's dark arrow
# shows only its light rim, Breeze_Snow's light arrow all of it, and at 48 px the arrow is
# twice as tall as at 24.
case_dialog_pointer_theme() {
  dialog_session
  local theme size box lit height
  while read -r theme size; do
    [ -d "/usr/share/icons/$theme/cursors" ] || fail "the $theme cursor theme is not installed"
    start_dialog XCURSOR_THEME="$theme" XCURSOR_SIZE="$size" /c
    box="100x100+$((dx + 6))+$((dy + 112))"
    as_user grim -o HEADLESS-1 - >"$work/without.png" || fail "grim could not take the output"
    # One device for the whole gesture; it leaves the pointer far from the dialog at the end.
    as_user "$pointer_helper" motion_absolute $((dx + 6)) $((dy + 112)) "$layout_width" "$layout_height" \
      await "$work/shot-taken" motion_absolute 5 5 "$layout_width" "$layout_height" >"$work/pointer.log" 2>&1 &
    local gesture=$!
    started+=("$gesture")
    sleep 0.5
    as_user grim -c -o HEADLESS-1 - >"$work/with.png" || fail "grim could not take the output"
    touch "$work/shot-taken"
    wait "$gesture" || fail "the pointer helper failed: $(cat "$work/pointer.log")"
    rm -f "$work/shot-taken"
    keep_artifact "$work/with.png" "${artifact_prefix}pointer-$theme-$size.png"
    convert "$work/with.png" -crop "$box" +repage "$work/with-box.png"
    convert "$work/without.png" -crop "$box" +repage "$work/without-box.png"
    convert "$work/with-box.png" "$work/without-box.png" -compose difference -composite -colorspace gray \
      -threshold 0 "$work/mask.png"
    # Its height: the rows the difference spans; its light pixels: those brighter than 70 %.
    height=$(convert "$work/mask.png" -bordercolor black -border 1 -trim -format '%h' info: 2>/dev/null)
    lit=$(convert "$work/with-box.png" -colorspace gray -threshold 70% "$work/mask.png" -compose multiply \
      -composite -format '%[fx:round(mean*w*h)]' info:)
    echo "ok: $theme at $size px: a pointer $height rows tall with $lit light pixels"
    eval "height_${theme}_$size=$height lit_${theme}_$size=$lit"
    kill -TERM "$saver"
    expect_exit_0 "$saver" 3000 "dialog with the $theme pointer after SIGTERM"
  done <<'TABLE'
Adwaita 24
Adwaita 48
Breeze_Snow 24
TABLE
  [ "$height_Adwaita_24" -ge 10 ] || fail "no pointer drawn over the dialog"
  [ "$((height_Adwaita_48 * 10))" -ge "$((height_Adwaita_24 * 17))" ] ||
    fail "the pointer at 48 px ($height_Adwaita_48 rows) is not about twice as tall as at 24 ($height_Adwaita_24)"
  [ "$((lit_Breeze_Snow_24 * 10))" -ge "$((lit_Adwaita_24 * 15))" ] ||
    fail "the Breeze_Snow pointer ($lit_Breeze_Snow_24 light pixels) is not the light arrow beside Adwaita's ($lit_Adwaita_24)"
  echo "ok: each theme's own pointer at the size asked for"
}
