#!/usr/bin/env bash
# The long soak: the saver and the preview on the headless backend (the optimised
# linux-release build, its virtual clock), every frame checked against the flight's rules,
# allocations counted, resident memory sampled, the 32-bit tick count's wrap crossed halfway.
#   bash scripts/soak.sh [frames] [saver sizes] [preview sizes]
#   default: 10000000 frames a run; saver 640x480,1024x768,1920x1080,3840x2160;
#            preview 152x112,320x240
# Prints one line per run and exits non-zero when any rule broke. The short version runs
# under ctest (label program, test soak_short) in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-10000000}
saver=${2:-640x480,1024x768,1920x1080,3840x2160}
preview=${3:-152x112,320x240}

bash scripts/setup.sh test
nice -n 10 cmake --preset linux-release >/dev/null
nice -n 10 cmake --build --preset linux-release -j2 --target soak >/dev/null
nice -n 10 build/linux-release/bench/soak --frames "$frames" --saver "$saver" --preview "$preview"
