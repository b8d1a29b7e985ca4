#!/usr/bin/env bash
# PrismChorus.scr /s under Wine on a 4K screen at 200 %: the band and the notes are drawn at
# twice their designed size, and every note is whole (none is cut by the band's edges).
#   dpi.sh SCR HELPER ARTIFACTS
export PRISM_WINE_SCREEN=3840x2160x24 PRISM_WINE_DPI=192
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

WIDTH=3840 HEIGHT=2160
BAND=320                                  # 160 rows at 96 dpi
TOP=$(((HEIGHT - BAND) / 2)) BOTTOM=$(((HEIGHT + BAND) / 2 - 1))

# The bounding box of what is lit in rows [first, last]: "WxH+X+Y" relative to the crop.
lit_box() { convert "$1" -crop "${WIDTH}x$(($3 - $2 + 1))+0+$2" +repage -format '%@' info:; }

start_saver 20000
check "the window covers the 4K screen ($WINDOW)" [ "$WINDOW" = "0 0 $WIDTH $HEIGHT topmost" ]
# Let the first notes come in from the right edge, then look at three moments.
sleep 3
for shot in 1 2 3; do
  file="$artifacts/dpi-$shot.png"
  import -window root "$file"
  above=$(rows_max "$file" 0 $((TOP - 1)))
  below=$(rows_max "$file" $((BOTTOM + 1)) $((HEIGHT - 1)))
  check "shot $shot: black above row $TOP and below row $BOTTOM (maxima $above, $below)" [ "$above" = 0 -a "$below" = 0 ]
  first=$(rows_max "$file" $TOP $TOP)
  last=$(rows_max "$file" $BOTTOM $BOTTOM)
  check "shot $shot: no note touches the band's first or last row (maxima $first, $last)" [ "$first" = 0 -a "$last" = 0 ]
  box=$(lit_box "$file" $TOP $BOTTOM)
  lit_height=${box#*x}
  lit_height=${lit_height%%+*}
  # A note cell is a thirteenth of the screen's height (166 rows here); its picture is drawn
  # whole only if the band holds more than a 1080p band's 160 rows of it.
  check "shot $shot: the notes are drawn at twice the size (lit rows $box)" [ "${lit_height:-0}" -gt 120 ]
  sleep 1.3
done
# The 10-pixel threshold is 20 here: 20 px on both axes keeps it, 21 on one ends it.
xdotool mousemove 520 420
sleep 1.5
check "a move of 20 px on both axes keeps it running" running "$pid"
xdotool mousemove 521 420
expect_exit_0 "$pid" 5000 "a move of 21 px ends it"
