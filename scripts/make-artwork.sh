#!/bin/sh
# Rebuilds the artwork generator and redraws every picture in resources/.
# The generator is deterministic: running this twice leaves the files byte-identical.
set -eu
cd "$(dirname "$0")/.."
mkdir -p build
# No fused multiply-add: some targets contract by default, which would shift a few pixels
# of the committed pictures from one machine to another.
g++ -std=c++17 -O2 -Wall -Wextra -Werror -ffp-contract=off \
    tools/make_artwork.cpp tools/artwork/*.cpp -o build/make_artwork
build/make_artwork resources
