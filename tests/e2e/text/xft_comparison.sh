#!/bin/bash
# The Wayland backend's text beside Xft's on a private Xvfb: the comparison program
# (XftComparison.cpp) draws the settings dialog's words both ways and checks that advances and
# pixels are the same. 2 when the machine has no Xvfb.
#   xft_comparison.sh PRISM_XFT_COMPARISON [gtest arguments]
set -uo pipefail
program=$1
shift
source "$(dirname "$0")/../lib.sh"
need_tools Xvfb
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-text.XXXXXX")
started=()
trap end_session EXIT
start_xvfb 640x480x24
"$program" "$@"
