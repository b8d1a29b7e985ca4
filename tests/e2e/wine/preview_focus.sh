#!/usr/bin/env bash
# PrismChorus.scr /p under Wine never takes the keyboard from the dialog that hosts it: the
# helper plays that dialog with the focus, and once the preview runs, a key typed here (as a
# person would, through X) must reach the dialog.
#   preview_focus.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

helper_cases preview-focus "$SCR_WIN"
