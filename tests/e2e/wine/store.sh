#!/usr/bin/env bash
# The colour setting as PrismChorus.scr /s meets it under Wine: the first run makes the key
# "Software\Brightloom"; a Color value that is not text shows the type error, after which the
# saver stays black and still ends on a key. The settings dialog's side is in settings.sh and
# registry.sh.
#   store.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

ends_on_key() {  # name: a key ends the saver with exit code 0 within 5 s
  xdotool key a
  expect_exit_0 "$pid" 5000 "$1: a key ends it"
}

# ---- nothing stored: the run makes the key ---------------------------------------------------

check "no key 'Software\\Brightloom' before the first run" key_missing "$KEY"
start_saver
sleep 1
check "with nothing stored no message box appears" no_message_box
ends_on_key "nothing stored"
check "the run made the key 'Software\\Brightloom'" key_exists "$KEY"
check "and no section 'PrismChorus'" key_missing "$SECTION"

# ---- a REG_DWORD Color -----------------------------------------------------------------------

store REG_DWORD 1
helper cursor-to 500 400 >/dev/null
start_scr /s
wait_until 15000 message_box || fail "a REG_DWORD Color shows no type error"
check "a REG_DWORD Color shows \"'Color' のﾃﾞｰﾀ型が不正です\" captioned \"Prism Chorus\"" \
  grep -qxF "Static: 'Color' のﾃﾞｰﾀ型が不正です" <<<"$TEXTS"
check "the box has one button, OK" [ "$(grep -c '^Button: ' <<<"$TEXTS")" = 1 -a -n "$(grep -x 'Button: OK' <<<"$TEXTS")" ]
helper dismiss "Prism Chorus" || fail "the box could not be dismissed"
wait_until 15000 saver_window || fail "after the type error no saver window appears"
check "the saver window still covers the screen ($WINDOW)" [ "$WINDOW" = "0 0 1024 768 topmost" ]
sleep 2
import -window root "$artifacts/store-type-error.png"
band=$(rows_max "$artifacts/store-type-error.png" 304 463)
check "2 s later the band is black: no notes (maximum $band)" [ "$band" = 0 ]
check "and so is the rest of the screen" [ "$(rows_max "$artifacts/store-type-error.png" 0 767)" = 0 ]
ends_on_key "after the type error"
check "the REG_DWORD is left as it was" grep -q 'REG_DWORD' <<<"$(stored)"
