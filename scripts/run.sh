#!/usr/bin/env bash
# Builds the Linux program and runs the saver. With a display it runs there (any arguments
# are passed on; the default is /s). Without one it starts a private Xvfb at 1024x768, runs
# the saver for a few seconds, and writes screenshots and an animated GIF into out/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what running needs: no Windows tool chain, no test or benchmark libraries.
bash scripts/setup.sh run
cmake --preset linux-release -DPRISM_BENCH=OFF >/dev/null
cmake --build --preset linux-release -j "$(nproc)" --target prism-chorus
PRISM=build/linux-release/src/platform/linux/prism-chorus

if [ -n "${DISPLAY:-}" ]; then
  exec "$PRISM" "${@:-/s}"
fi

mkdir -p out
source tests/e2e/lib.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-run.XXXXXX")
started=()
saver=""
cleanup() {
  # The saver ends on SIGTERM like on a close request; the X server goes after it.
  if [ -n "$saver" ]; then kill "$saver" 2>/dev/null || true; wait "$saver" 2>/dev/null || true; fi
  end_session
}
trap cleanup EXIT
start_xvfb

prism_log=/dev/stderr
start_prism "${@:-/s}"
saver=$prism
# By then every note has entered the screen.
sleep 8
rm -f out/frame-*.png
for i in $(seq -w 1 20); do
  import -window root "out/frame-$i.png"
  sleep 0.1
done
cp out/frame-20.png out/screenshot.png
convert -delay 15 -loop 0 out/frame-*.png -crop 1024x240+0+264 +repage -layers Optimize out/prism-chorus.gif
echo "Screenshot: $PWD/out/screenshot.png"
echo "Animation:  $PWD/out/prism-chorus.gif"
