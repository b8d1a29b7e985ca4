#!/usr/bin/env bash
# Builds everything (the Linux program with the headless tests, the two Windows .scr files,
# the optimised Linux build with the benchmarks) and runs every test: unit, program and the
# end-to-end tests under Xvfb and Wine, and under the real screen-saver hosts; before them a short
# fuzzing run of every parser of outside input.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test

jobs=$(nproc)
for preset in linux win-x86 win-x64 linux-release; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# A short fuzzing run of every parser of outside input (the long one is in RELIABILITY.md).
echo "== fuzz"
bash scripts/fuzz.sh "${PRISM_FUZZ_SECONDS:-10}"

echo "== tests"
ctest --test-dir build/linux --output-on-failure --timeout 300 -j 2
