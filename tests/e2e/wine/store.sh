#!/bin/bash
# The colour setting as PrismChorus.scr /s meets it under Wine: the first run makes the key
# "Software\Brightloom"; a Color value that is not text shows the type error, after which the
# saver stays black and still ends on a key. The settings dialog's side is in settings.sh.
#   store.sh SCR HELPER ARTEFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

no_message_box() { ! message_box; }
# ends_on_key NAME: a key ends the saver with exit code 0 within 5 s.
ends_on_key() {
    xdotool key a
    check_ends "$pid" "$1: a key ends it with 0"
}

# ---- nothing stored: the run makes the key ---------------------------------------------------

check "no key 'Software\\Brightloom' before the first run" key_missing "$KEY"
if start_saver "nothing stored"; then
    sleep 1
    check "with nothing stored no message box appears" no_message_box
    ends_on_key "nothing stored"
    check "the run made the key 'Software\\Brightloom'" key_exists "$KEY"
    check "and no section 'PrismChorus'" key_missing "$SECTION"
fi

# ---- a REG_DWORD Color -----------------------------------------------------------------------

wine reg add "$SECTION" /v Color /t REG_DWORD /d 1 /f >/dev/null 2>&1
helper cursor-to 500 400 >/dev/null
wine "$SCR" /s >/dev/null 2>&1 &
pid=$!
if wait_for 15 message_box; then
    check "a REG_DWORD Color shows \"'Color' のﾃﾞｰﾀ型が不正です\" captioned \"Prism Chorus\"" \
        grep -qxF "Static: 'Color' のﾃﾞｰﾀ型が不正です" <<<"$TEXTS"
    check "the box has one button, OK" [ "$(grep -c '^Button: ' <<<"$TEXTS")" = 1 -a -n "$(grep -x 'Button: OK' <<<"$TEXTS")" ]
    helper dismiss "Prism Chorus"
    if wait_for 15 saver_window; then
        check "the saver window still covers the screen ($WINDOW)" [ "$WINDOW" = "0 0 1024 768 topmost" ]
        sleep 2
        import -window root "$ARTEFACTS/store-type-error.png"
        band=$(rows_max "$ARTEFACTS/store-type-error.png" 304 463)
        check "2 s later the band is black: no notes (maximum $band)" [ "$band" = 0 ]
        check "and so is the rest of the screen" [ "$(rows_max "$ARTEFACTS/store-type-error.png" 0 767)" = 0 ]
        ends_on_key "after the type error"
    else
        fail "after the type error the saver window appears"
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    fi
else
    fail "a REG_DWORD Color shows the type error"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
fi
check "the REG_DWORD is left as it was" grep -q 'REG_DWORD' <<<"$(wine reg query "$SECTION" /v Color 2>/dev/null)"
finish
