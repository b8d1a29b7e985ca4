#!/usr/bin/env bash
# PrismChorus.scr's settings dialog in a prefix as wineboot makes it: no face-name substitutes,
# only the fonts Debian installs (the IPA fonts among them). The dialog's face is missing, and
# the face the system maps it to may lack Latin letters; every text must still show as text,
# never as boxes. The screenshot goes to ARTIFACTS/fonts.png.
#   fonts.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

# What this prefix does to the dialog's face: where the mapped face lacks the version's
# letters, a dialog drawing in it blindly shows boxes.
read -r _ missing _ face <<<"$(helper glyphs 'ver 1.0')"
echo "# the dialog's face maps to '$face', which lacks $missing of the 7 characters of 'ver 1.0'"

# glyph_shapes SHOT X Y W H light|dark: how many different shapes the ink in that part of the
# client area has. Ink columns are cut at blank columns and each run is compared column by
# column: boxes are one shape repeated, a text has many.
glyph_shapes() {
  local shot=$1 x=$2 y=$3 w=$4 h=$5 negate=()
  [ "$6" = light ] && negate=(-negate)
  convert "$shot" -crop "${w}x$h+$((CX + x))+$((CY + y))" +repage -alpha off -colorspace gray \
    "${negate[@]}" -threshold 50% -compress none pbm:- | awk '
    { for (i = 1; i <= NF; i++) token[++n] = $i }
    END {
      w = token[2]; h = token[3]; k = 3
      for (y = 0; y < h; y++) for (x = 0; x < w; x++) bit[x, y] = token[++k]
      for (x = 0; x <= w; x++) {
        column = ""; ink = 0
        if (x < w) for (y = 0; y < h; y++) { column = column bit[x, y]; if (bit[x, y]) ink = 1 }
        if (ink) run = run column "|"
        else if (run != "") { shapes[run] = 1; run = "" }
      }
      for (s in shapes) count++
      print count + 0
    }'
}

start_dialog /c
# The pointer on bare background: no highlight, no hint.
at $BARE
sleep 1
snapshot fonts.png
# Each text, where the dialog draws it (client area), its ink and the fewest shapes it has.
while IFS='|' read -r name place; do
  read -r x y w h ink least <<<"$place"
  shapes=$(glyph_shapes "$SHOT" "$x" "$y" "$w" "$h" "$ink")
  check "$name shows as text ($shapes shapes, at least $least)" [ "$shapes" -ge "$least" ]
done <<'TEXTS'
the version 'ver 1.0'|208 48 42 12 light 4
the home-page address|12 160 225 12 light 10
the group's caption ' 音符の色 '|20 64 60 14 light 3
the second choice '循環色を使用'|40 99 150 16 light 4
the save button '設定'|44 188 57 17 dark 2
the cancel button 'キャンセル'|149 188 57 17 dark 3
TEXTS
click $CANCEL
expect_exit_0 "$pid" 5000 "the dialog ends on cancel"
