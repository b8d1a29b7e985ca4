#!/usr/bin/env bash
# The idle watcher while it waits (BENCHMARKS.md): its wake-ups a minute and its resident size
# beside the saver's. Under a private headless sway at 1280x720 (as nobody when run as root),
# `prism-chorus --idle 10m` is started and left alone, so that it waits as it does on a desk
# while its user types; after 3 s its context switches (voluntary and not, from
# /proc/PID/status) are read, then again after PRISM_IDLE_MINUTES minutes (default 1): every
# wake-up of the process is one switch. Then the resident sizes (VmRSS) of the waiting watcher
# and of the running saver (/s, after 3 s) are read PRISM_IDLE_RUNS times (default 5) each, in
# turn, and the medians printed. PRISM_IDLE_DESKTOP=gnome does the same under a headless
# gnome-shell (tests/e2e/wayland/gnome.sh), where the watcher's source is GNOME's idle monitor
# on the session bus, through sd-bus.
#   bench/idle-watcher.sh [build folder]     (default build/linux-release, built by the caller)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/linux-release}
minutes=${PRISM_IDLE_MINUTES:-1}
runs=${PRISM_IDLE_RUNS:-5}
PRISM=$build/src/platform/linux/prism-chorus
[ -x "$PRISM" ] || { echo "missing: $PRISM" >&2; exit 1; }
for tool in sway swaymsg grim convert setpriv; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/prism-bench-idle.XXXXXX)
started=()
# shellcheck source=/dev/null
source tests/e2e/lib.sh
# shellcheck source=/dev/null
source tests/e2e/wayland/sway.sh
trap session_end EXIT
session_begin
PRISM=$(stage "$PRISM")
if [ "${PRISM_IDLE_DESKTOP:-sway}" = gnome ]; then
  # shellcheck source=/dev/null
  source tests/e2e/wayland/gnome.sh
  gnome_start >/dev/null
else
  sway_start >/dev/null
fi

switches() { awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
resident() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

start_as_user watcher "$PRISM" --idle 10m
watcher=$last_pid
sleep 3
running "$watcher" || { echo "the watcher ended: $(cat "$work/watcher.log")" >&2; exit 1; }
cat "$work/watcher.log"
before=$(switches "$watcher")
sleep $((60 * minutes))
after=$(switches "$watcher")
echo "watcher wake-ups while waiting: $((after - before)) in $minutes min ($(((after - before) / minutes)) a minute)"
kill -TERM "$watcher"
wait "$watcher" 2>/dev/null || true

for program in watcher saver; do
  for _ in $(seq "$runs"); do
    if [ "$program" = watcher ]; then
      start_as_user "$program" "$PRISM" --idle 10m
    else
      start_as_user "$program" "$PRISM" /s
    fi
    sleep 3
    resident "$last_pid"
    kill -TERM "$last_pid"
    wait "$last_pid" 2>/dev/null || true
  done | median | awk -v p="$program" '{ printf "%s resident: %d kB (median of the runs)\n", p, $1 }'
done
