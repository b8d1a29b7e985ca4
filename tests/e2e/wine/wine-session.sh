# Sourced by the Wine end-to-end scripts: a private X display and a fresh Wine prefix for one
# script (tests/e2e/lib.sh, cleaned up on exit), and what the scripts look at: the registry,
# the helper's views of the windows, the dialog's places, screenshots. As in every other
# end-to-end script, `check` prints "ok: NAME" and `fail` reports and ends the script.
#   prism_wine_session SCR HELPER ARTIFACTS   (skips with 77 when SCR has not been built)
# A scaled screen, set before the call (a 4K screen at 200 %: 3840x2160x24 and 192):
#   PRISM_WINE_SCREEN   the X screen, WIDTHxHEIGHTxDEPTH (1024x768x24)
#   PRISM_WINE_DPI      the prefix's pixels per inch (96)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

script_name=wine_$(basename "$0" .sh)
fail() {  # message
  echo "FAIL [$script_name]: $*" >&2
  failed=1
  exit 1
}
check() {  # name command...: passes when the command succeeds
  local name=$1
  shift
  "$@" || fail "$name"
  echo "ok: $name"
}

# Our own prefix's server and its processes, then what lib.sh ends (the X server). A command
# that failed outside a check (set -e) ended the script without a word: it gets one here.
end_wine_session() {
  local status=$?
  if [ "$status" != 0 ] && [ "$status" != 77 ] && [ -z "${failed:-}" ]; then
    echo "FAIL [$script_name]: a command failed after the last ok line (exit code $status)" >&2
  fi
  if [ -d "${WINEPREFIX:-/nonexistent}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  end_session
}

prism_wine_session() {
  SCR=$1 HELPER=$2 artifacts=$3
  if [ ! -f "$SCR" ]; then
    echo "skipped: $SCR has not been built (build the win-x64 preset first)"
    exit 77
  fi
  need_tools wine wineboot wineserver winepath Xvfb xdotool import convert compare
  [ -f "$HELPER" ] || fail "the helper $HELPER has not been built"
  mkdir -p "$artifacts"
  work=$(mktemp -d "${TMPDIR:-/tmp}/prism-wine.XXXXXX")
  started=()
  trap end_wine_session EXIT
  # Every look through the helper starts a Windows process: no point in asking more often.
  wait_step=0.2
  SCREEN=${PRISM_WINE_SCREEN:-1024x768x24}
  start_xvfb "$SCREEN"
  SHOT=$work/root.png

  export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  # One persistent server for the whole script, started first: nothing waits for a server
  # to wind down, every start is quicker, and Wine keeps what it learnt about the pointer.
  wineserver -p
  wineboot -i >/dev/null 2>&1
  # No window manager runs here: Wine must not wait for one (it waits 2 s for a full-screen
  # window to be withdrawn).
  reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
  # The user's scaling, where the display settings keep it; read by each program as it starts.
  if [ "${PRISM_WINE_DPI:-96}" != 96 ]; then
    reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$PRISM_WINE_DPI"
  fi
  SCR_WIN=$(winepath -w "$SCR")
}

helper() { wine "$HELPER" "$@" 2>/dev/null | tr -d '\r'; }

# helper_cases COMMAND ARGS...: runs a command of the helper that reports its own cases as
# "ok - NAME" and "not ok - NAME: DETAIL" lines and closes with "done - N cases", and shows
# them as they come. It fails once the helper is done if a case failed, if the helper stopped
# before its closing line (a crash or an early return: the cases after it never ran), if the
# count there is not the lines seen, or if it exited with another code than 0; its exit code
# 77 skips the script. Its other lines are shown as they are; at the line "ready for a key" a
# k is typed, as a person would.
helper_cases() {
  local line failed=0 reported=0 closing="" status=
  while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
      "ready for a key") xdotool key k ;;
      "ok - "*) echo "ok: ${line#ok - }"; reported=$((reported + 1)) ;;
      "not ok - "*) echo "not ok: ${line#not ok - }"; failed=1 reported=$((reported + 1)) ;;
      "done - "*" cases") closing=${line#done - }; closing=${closing% cases} ;;
      "helper exit code "*) status=${line#helper exit code } ;;
      "") ;;
      *) echo "$line" ;;
    esac
  done < <(
    wine "$HELPER" "$@" 2>/dev/null && status=0 || status=$?
    # On a line of its own, also after a crash that cut the helper's last line short.
    printf '\nhelper exit code %s\n' "$status")
  [ "$status" != 77 ] || exit 77
  [ "$failed" = 0 ] || fail "the helper's cases above (exit code $status)"
  [ -n "$closing" ] || fail "the helper stopped after $reported case(s), before its last (exit code $status)"
  [ "$closing" = "$reported" ] || fail "the helper ran $closing case(s) and $reported reported"
  [ "$reported" -gt 0 ] || fail "the helper reported no case (exit code $status)"
  [ "$status" = 0 ] || fail "the helper exited with code $status after all its $reported case(s) passed"
  echo "ok: all $reported of the helper's cases ran and passed"
}

# ---- the registry ----------------------------------------------------------------------------

reg_add() {  # key arguments...: `wine reg add` that replaces what is there
  wine reg add "$@" /f >/dev/null 2>&1 || fail "wine reg add $*"
}

# The program's key and its section.
KEY='HKCU\Software\Brightloom'
SECTION='HKCU\Software\Brightloom\PrismChorus'
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
key_missing() { ! key_exists "$1"; }
stored() {  # the stored Color as "TYPE DATA", empty when there is none
  { wine reg query "$SECTION" /v Color 2>/dev/null || true; } | tr -d '\r' | awk '$1 == "Color" { print $2, $3 }'
}
store() { reg_add "$SECTION" /v Color /t "$1" /d "$2"; }  # type data

# ---- what the helper sees ---------------------------------------------------------------------

# True once it is there: the saver's window (WINDOW), our message box (its texts in TEXTS),
# the settings dialog (DIALOG).
saver_window() { WINDOW=$(helper saver-window) && [ -n "$WINDOW" ]; }
message_box() { TEXTS=$(helper message-box "Prism Chorus") && [ -n "$TEXTS" ]; }
no_message_box() { ! message_box; }
dialog_shown() { DIALOG=$(helper settings-window) && [ -n "$DIALOG" ]; }
pointer_at() { [ "$(xdotool getmouselocation 2>/dev/null | awk '{print $1, $2}')" = "x:$1 y:$2" ]; }

# rows_max PNG FIRST LAST: the maximum of all channels in those rows of a screenshot; 0 means
# black.
rows_max() { convert "$1" -crop "${SCREEN%%x*}x$(($3 - $2 + 1))+0+$2" +repage -format '%[max]' info:; }

# snapshot NAME: the screen in SHOT, the dialog's window (as DIALOG places it) in artifacts/NAME.
snapshot() {
  import -window root "$SHOT"
  local geometry
  geometry=$(sed -n 's/^window \([0-9-]*\),\([0-9-]*\) \([0-9]*x[0-9]*\)$/\3+\1+\2/p' <<<"$DIALOG")
  convert "$SHOT" -crop "$geometry" +repage "$artifacts/$1"
}

# ---- starting the program -----------------------------------------------------------------------

# start_scr SWITCH...: runs the .scr with those switches; its pid goes to pid (and started).
start_scr() {
  wine "$SCR" "$@" >/dev/null 2>&1 &
  pid=$!
  started+=("$pid")
}

# start_saver [LIMIT_MS]: runs "/s" with the cursor at 500,400 and waits (15 s) for its window
# (WINDOW).
start_saver() {
  # The saver takes the pointer's position as it starts, so X and Wine must both have it
  # at 500,400 first: Wine skips a warp to where it believes the pointer already is (after
  # an xdotool move that no Wine window saw), so X's pointer is moved too.
  xdotool mousemove 500 400
  helper cursor-to 500 400 >/dev/null
  wait_until 5000 pointer_at 500 400 || fail "the pointer did not reach 500,400"
  start_scr /s
  wait_until "${1:-15000}" saver_window || fail "no saver window appeared"
}

# start_dialog SWITCH...: runs the program and waits for its settings dialog; pid, CW and CH
# (the client area's size) and CX and CY (its origin on the screen) describe it.
start_dialog() {
  start_scr "$@"
  wait_until 15000 dialog_shown || fail "the dialog of '$*' did not appear"
  read -r _ CW CH _ CX CY <<<"$(grep '^client ' <<<"$DIALOG")"
  sleep 0.5  # painted
}
# The dialog's client area, from its layout: the two choices' rows, the buttons where the
# dialog puts them (save 40..105, cancel 145..210), a spot where save stands in both its places
# (the layout's 56..121 when the setting could not be read), the link, bare background.
FIRST_CHOICE="40 87" SECOND_CHOICE="40 107"
SAVE="72 196" CANCEL="177 196" SAVE_ANYWHERE="80 196"
LINK="60 165" BARE="6 130"
at() { xdotool mousemove --sync $((CX + $1)) $((CY + $2)); }  # x y in the client area
click() { at "$@"; xdotool click 1; }
# look: asks the dialog again; CHECKED is the chosen item (empty for none), FOCUS holds the focus.
look() {
  dialog_shown || fail "the dialog is gone"
  CHECKED=$(awk '$1 == "control" && $2 == "item" && / checked/ { print $3 }' <<<"$DIALOG")
  FOCUS=$(sed -n 's/^focus //p' <<<"$DIALOG")
}

# ---- the browser ----------------------------------------------------------------------------

# stand_in_browser RECORD: the program the shell starts for a web address, for each way the
# shell may read the address (the schemes "URL", "http" and "https"), becomes the helper,
# which appends that scheme and each argument it gets, one a line, to RECORD (a Unix path).
stand_in_browser() {
  local helper_win record_win scheme
  helper_win=$(winepath -w "$HELPER")
  record_win=$(winepath -w "$1")
  for scheme in URL http https; do
    reg_add "HKCR\\$scheme" /v 'URL Protocol' /d ''
    reg_add "HKCR\\$scheme\\shell\\open\\command" /ve /d "\"$helper_win\" record-arguments \"$record_win\" $scheme \"%1\""
  done
}
