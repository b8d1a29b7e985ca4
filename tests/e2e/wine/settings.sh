#!/usr/bin/env bash
# PrismChorus.scr's settings dialog under Wine, "/c" and no switch, in one prefix: its look and
# controls, saving, cancelling and closing, the keyboard, the link's pointer and hint, and a
# stored value of the wrong type. Screenshots go to ARTIFACTS (settings*.png).
#   settings.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

# The dialog's face name has no font here; IPA P Gothic stands in for it. The .reg file is
# UTF-16, so the name reaches the registry whatever the locale of this shell.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$work/fonts.reg"
wine regedit /S "$(winepath -w "$work/fonts.reg")" >/dev/null 2>&1 || fail "the font substitute could not be stored"

# ---- tools -------------------------------------------------------------------------------

still_open() { sleep 1; running "$pid"; }
# expect_end NAME EXPECTED: the dialog ends with 0 and leaves Color as expected ("" for none).
expect_end() {
  expect_exit_0 "$pid" 5000 "$1: the dialog ends"
  local now
  now=$(stored)
  check "$1: Color is '${2:-none}' (${now:-none})" [ "$now" = "$2" ]
}

# Pixel counts over a rectangle of the client area in a screenshot.
region() { convert "$1" -crop "${4}x${5}+$((CX + $2))+$((CY + $3))" +repage -alpha off "${@:6}"; }
white_pixels() { region "$@" -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:; }
dark_pixels() { region "$@" -colorspace gray -threshold 35% -negate -format '%[fx:round(mean*w*h)]' info:; }
region_max() { region "$@" -format '%[max]' info:; }
colours() { region "$@" -format '%k' info:; }

# ---- the dialog as it opens, with nothing stored ----------------------------------------

check "no key 'Software\\Brightloom' before the first run" key_missing "$KEY"
start_dialog /c
check "the client area is 250x217 (${CW}x$CH)" [ "$CW.$CH" = 250.217 ]
check "the group box ' 音符の色 ' is at 16,64, 217x57" grep -qxF 'control box 16,64 217x57 group:  音符の色 ' <<<"$DIALOG"
check "the first choice reads '七色からランダムに選択'" grep -qE '^control item 0 .*: 七色からランダムに選択$' <<<"$DIALOG"
check "the second choice reads '循環色を使用'" grep -qE '^control item 1 .*: 循環色を使用$' <<<"$DIALOG"
# One column inside the box, below its caption, the first choice above the second.
check "the choices lie in one column inside the box" awk '
  $1 == "control" && $2 == "item" { split($4, p, ","); split($5, s, "x"); n++
    left[n] = p[1]; top[n] = p[2]; right[n] = p[1] + s[1]; bottom[n] = p[2] + s[2] }
  END { if (n != 2 || left[1] != left[2] || bottom[1] > top[2]) exit 1
        for (i = 1; i <= n; i++)
          if (left[i] < 18 || right[i] > 231 || top[i] < 74 || bottom[i] > 119) exit 1 }' <<<"$DIALOG"
look
check "with nothing stored the first choice is chosen ($CHECKED)" [ "$CHECKED" = 0 ]
check "the focus is on the chosen radio button ($FOCUS)" [ "$FOCUS" = "item 0" ]
check "the dialog is the foreground window" grep -qx 'foreground form' <<<"$DIALOG"

at $BARE
sleep 0.3
snapshot settings.png
# Wine draws an inactive caption grey and an active one in colour.
check "the dialog's caption is drawn active" \
  [ "$(convert "$artifacts/settings.png" -format '%[fx:abs(p{200,10}.r-p{200,10}.b)>0.2]' info:)" = 1 ]
check "the banner is in colour" [ "$(colours "$SHOT" 0 0 250 50)" -gt 16 ]
check "the badge is in colour" [ "$(colours "$SHOT" 81 128 88 31)" -gt 8 ]
check "the group's caption is white on black" [ "$(white_pixels "$SHOT" 20 64 60 14)" -gt 15 ]
check "the first choice's text is white" [ "$(white_pixels "$SHOT" 40 78 150 19)" -gt 30 ]
check "the second choice's text is white" [ "$(white_pixels "$SHOT" 40 97 150 19)" -gt 30 ]
check "the choices are on black right of their texts" [ "$(region_max "$SHOT" 200 80 28 36)" = 0 ]
check "the save button '設定' has its text" [ "$(dark_pixels "$SHOT" 44 188 57 17)" -gt 15 ]
check "the cancel button 'キャンセル' has its text" [ "$(dark_pixels "$SHOT" 149 188 57 17)" -gt 25 ]
check "the link is written in white" [ "$(white_pixels "$SHOT" 12 160 225 12)" -gt 40 ]

click $CANCEL
expect_end "cancel with nothing stored" ""
check "the run made the key 'Software\\Brightloom'" key_exists "$KEY"
check "and no section 'PrismChorus'" key_missing "$SECTION"

# ---- choosing with the mouse and saving --------------------------------------------------

start_dialog /c
click $SECOND_CHOICE
look
check "a click on the second choice chooses it ($CHECKED)" [ "$CHECKED" = 1 ]
click $SAVE
expect_end "the second choice saved" "REG_SZ 1"

start_dialog  # no switch at all: the dialog too
look
check "with no switch the dialog opens, '1' stored shows the second choice ($CHECKED)" [ "$CHECKED" = 1 ]
click $FIRST_CHOICE
click $SAVE
expect_end "the first choice saved" "REG_SZ 0"

start_dialog /c
click $SECOND_CHOICE
click $CANCEL
expect_end "a change, then cancel" "REG_SZ 0"

start_dialog /c
click $SECOND_CHOICE
box=$(helper close-box) || fail "the helper does not find the close box"
# shellcheck disable=SC2086  # the point is two words: x y
xdotool mousemove --sync $box click 1
expect_end "a change, then the close box" "REG_SZ 0"

# ---- the keyboard ----------------------------------------------------------------------

start_dialog /c
at $BARE
xdotool key Return Escape
check "Enter and Escape do nothing" still_open
look
check "and leave the choice as it was ($CHECKED)" [ "$CHECKED" = 0 ]
xdotool key Down
look
check "Down chooses the second choice and moves the focus there ($CHECKED, $FOCUS)" [ "$CHECKED.$FOCUS" = "1.item 1" ]
xdotool key Up
look
check "Up chooses the first again ($CHECKED, $FOCUS)" [ "$CHECKED.$FOCUS" = "0.item 0" ]
xdotool key Down Tab
look
check "Tab keeps the focus on the chosen button ($FOCUS)" [ "$FOCUS" = "item 1" ]
click $SAVE
expect_end "Down, then save" "REG_SZ 1"

# ---- the link: the pointing hand and the hint ---------------------------------------------

hint_shown() { HINT=$(helper popups) && [ -n "$HINT" ]; }
start_dialog /c
at $BARE
at $((${BARE% *} + 1)) ${BARE#* }
sleep 0.5
arrow=$(helper cursor-handle)
at $LINK
at $((${LINK% *} + 1)) ${LINK#* }
sleep 0.3
hand=$(helper cursor-handle)
check "the pointer changes shape over the link ($arrow, $hand)" [ -n "$arrow" -a "$arrow" != "$hand" ]
check "resting on the link shows the hint" wait_until 3000 hint_shown
check "the hint is a tool window that cannot be activated ($HINT)" grep -q 'noactivate toolwindow' <<<"$HINT"
look
check "the dialog stays the foreground window" grep -qx 'foreground form' <<<"$DIALOG"
check "and keeps the focus on its radio button ($FOCUS)" [ "$FOCUS" = "item 1" ]
import -window root "$artifacts/settings-hint.png"
at $BARE
sleep 0.3
again=$(helper cursor-handle)
check "over the bare form the pointer is the arrow again ($again)" [ "$again" = "$arrow" ]
click $CANCEL
expect_end "cancel after the hint" "REG_SZ 1"

# ---- a stored value of the wrong type -----------------------------------------------------

store REG_DWORD 1
start_scr /c
wait_until 15000 message_box || fail "a REG_DWORD Color shows no type error"
check "a REG_DWORD Color shows \"'Color' のﾃﾞｰﾀ型が不正です\" captioned \"Prism Chorus\"" \
  grep -qxF "Static: 'Color' のﾃﾞｰﾀ型が不正です" <<<"$TEXTS"
helper dismiss "Prism Chorus" || fail "the box could not be dismissed"
wait_until 15000 dialog_shown || fail "after the error the dialog does not open"
read -r _ CW CH _ CX CY <<<"$(grep '^client ' <<<"$DIALOG")"
sleep 0.5
look
check "after the error the dialog shows '循環色を使用' chosen ($CHECKED)" [ "$CHECKED" = 1 ]
at $BARE
snapshot settings-type-error.png
# Placing the controls never ran: save and cancel stand at the layout's 56 and 136.
check "the buttons stay at their layout places" \
  [ "$(region_max "$SHOT" 44 190 8 10)" = 0 -a "$(region_max "$SHOT" 203 190 5 10)" = 0 ]
click $SAVE_ANYWHERE
expect_end "saving replaces the REG_DWORD" "REG_SZ 1"
