#!/usr/bin/env bash
# Colour values in the real registry (Wine's) as the settings dialog reads them: text of
# either string type, taken as it is (nothing expanded); empty data of a number type as empty
# text; string data of an odd length or without its terminating NUL; and a section the user
# may read but not write, which counts as missing. None of them shows a box: the dialog opens
# with the choice the value gives. Each value is stored byte for byte by the helper.
#   registry.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

section=Software\\Brightloom\\PrismChorus
# One in the variable below, so that an expanded value would read as 1.
export PRISM_ONE=1

# The choice the dialog opens with: 0, 1, or empty for none.
opens_with() {  # expected name
  start_dialog /c
  look
  check "$2: no box, the dialog opens with choice '$1' ($CHECKED)" [ "$CHECKED" = "$1" ]
  check "$2: no box follows" no_message_box
  click $CANCEL
  expect_exit_0 "$pid" 5000 "$2: the dialog ends on cancel"
}

# Name | type | data in hex (UTF-16 for the strings) | the choice
while IFS='|' read -r name type hex choice; do
  helper set-value "$section" Color "$type" "$hex" || fail "$name: the helper stored no value"
  opens_with "$choice" "$name"
done <<'CASES'
REG_EXPAND_SZ "1" reads as 1|REG_EXPAND_SZ|31000000|1
REG_EXPAND_SZ "%PRISM_ONE%" is not expanded, so it is no number|REG_EXPAND_SZ|250050005200490053004d005f004f004e00450025000000|0
empty REG_DWORD data reads as empty text|REG_DWORD||0
REG_SZ "1" without its NUL reads as 1|REG_SZ|3100|1
REG_SZ "-" and a stray odd byte, which is no character (not "-5")|REG_SZ|2d0035|0
CASES

# A section that may be read but not written, holding "1": opened for full access it cannot
# be, so it counts as missing and the value is not read.
helper set-value "$section" Color REG_SZ 31000000 || fail "the helper stored no value"
access=$(helper deny-write "$section") || true
check "the section is now readable but not writable ($access)" [ "$access" = "readable, not writable" ]
opens_with 0 "a read-only section holding \"1\" counts as missing"
