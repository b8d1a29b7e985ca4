#!/usr/bin/env bash
# PrismChorus.scr /p under Wine, hosted by prism-wine-helper.exe from threads of different DPI
# awareness: the preview's window must take its host's. Skips (77) where Windows (Wine) has no
# per-window awareness.
#   preview_dpi.sh SCR HELPER ARTIFACTS
source "$(dirname "$0")/wine-session.sh"
prism_wine_session "$@"

helper_cases preview-dpi "$SCR_WIN"
