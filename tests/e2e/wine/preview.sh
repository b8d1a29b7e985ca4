#!/usr/bin/env bash
# PrismChorus.scr /p under Wine, hosted by prism-wine-helper.exe, which plays the display
# applet's preview window and reports each case itself.
#   preview.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

helper_cases preview "$SCR_WIN"
