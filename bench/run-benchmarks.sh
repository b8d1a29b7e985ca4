#!/usr/bin/env bash
# Runs every benchmark and prints the tables that BENCHMARKS.md records:
#  1. one frame step beside a plain fill of the same band (Google Benchmark, headless);
#  2. CPU of the running saver plus the X server at 1280x720 under Xvfb, its wake-ups (context
#     switches) a second and its resident size, beside XScreenSaver's greynetic, deluxe and
#     fuzzyflakes hacks and three floors (bench/FloorClient.cpp) measured the same way in the
#     same run, round after round;
#  3. frame periods at 1280x720 and the time from start to the first frame at 1280x720 and
#     at 3840x2160, from the frame-timing build;
#  4. the same figures for the Wayland saver under a headless sway (bench/wayland-benchmarks.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j "$(nproc)" >/dev/null
build=build/linux-release
seconds=${PRISM_BENCH_SECONDS:-20}
source tests/e2e/lib.sh
source bench/process-figures.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-bench.XXXXXX")
started=()
trap end_session EXIT

echo "== 1. frame step"
"$build/bench/frame_step_bench" --benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# This machine's figures move by a third from one half-minute to the next, so the programs
# are measured in turn, round after round, and each figure is the median of its rounds.
rounds=${PRISM_BENCH_ROUNDS:-3}
samples="$work/cpu-samples"
hacks=/usr/libexec/xscreensaver
echo "== 2. CPU at 1280x720, medians of $rounds rounds of ${seconds} s (share of one core)"
for ((round = 1; round <= rounds; round++)); do
  measure prism-chorus "$build/src/platform/linux/prism-chorus" /s
  measure fuzzyflakes "$hacks/fuzzyflakes" --root --delay 50000
  measure deluxe "$hacks/deluxe" --root --delay 50000
  measure greynetic "$hacks/greynetic" --root --delay 50000
  measure floor-client "$build/bench/floor-client"
  measure floor-pixmaps "$build/bench/floor-client" --pixmaps
  measure wake-only "$build/bench/floor-client" --wake-only
done
awk '
  function median(list,    n, v, i, j, x) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { x = v[i]; v[i] = v[j]; v[j] = x }
    return v[int((n + 1) / 2)]
  }
  !($1 in seen) { seen[$1] = 1; order[count++] = $1 }
  { own[$1] = own[$1] " " $2; server[$1] = server[$1] " " $3; total[$1] = total[$1] " " ($2 + $3)
    wakes[$1] = wakes[$1] " " $4; size[$1] = size[$1] " " $5 }
  END {
    for (k = 0; k < count; k++) {
      n = order[k]
      printf "%-13s program %5.3f%%  X server %5.3f%%  total %5.3f%%  wake-ups %5.1f/s  RSS %5.1f MB\n",
             n, median(own[n]), median(server[n]), median(total[n]), median(wakes[n]), median(size[n])
    }
  }' "$samples"

# Runs the frame-timing build at the given screen size for the given seconds and prints the
# time to the first frame and two kinds of frame period: from one frame's beginning to the
# next (the deadline a wait ended at, just before the frame was drawn: the pacing rule), and
# from one present to the next (what the screen sees; a frame held up while drawing shifts
# its own present and shortens the next period). A frame that began without a wait (the one
# before it overran) has no beginning stamp and is left out of the first kind.
frames() {
  local size=$1 runFor=$2 log program
  log=$(mktemp)
  start_xvfb "${size}x24"
  PRISM_FRAME_LOG=$log "$build/bench/prism-chorus-frametimes" /s &
  program=$!
  sleep "$runFor"
  kill "$program"; wait "$program" || true
  stop "$xvfb"
  awk -v size="$size" '
       function report(what, t, n,    d, m, i, j, x) {
         for (i = 1; i < n; i++) d[i - 1] = (t[i] - t[i - 1]) * 1000
         m = n - 1
         for (i = 0; i < m; i++) for (j = i + 1; j < m; j++) if (d[j] < d[i]) { x = d[i]; d[i] = d[j]; d[j] = x }
         printf "%s %-8s periods %d  min %.2f  median %.2f  p99 %.2f  max %.2f ms\n",
                size, what, m, d[0], d[int(m / 2)], d[int(0.99 * (m - 1))], d[m - 1]
       }
       $1 == "start" { start = $2; next }
       $1 == "l" { late[nl++] = $2 * 1e6; next }
       $1 == "b" { deadline = $2; next }
       $1 == "p" { present[np++] = $2
                   if (deadline) { begin[nb++] = deadline; deadline = 0 } }
       END {
         if (np < 2) { print "no frames"; exit 1 }
         printf "%s first frame after %.1f ms, %d frames\n", size, (present[0] - start) * 1000, np
         report("begins", begin, nb)
         report("presents", present, np)
         for (i = 0; i < nl; i++) for (j = i + 1; j < nl; j++) if (late[j] < late[i]) { x = late[i]; late[i] = late[j]; late[j] = x }
         if (nl) printf "%s late     waits %d ended after their deadline by min %.0f  median %.0f  p90 %.0f us\n",
                       size, nl, late[0], late[int(nl / 2)], late[int(0.9 * (nl - 1))]
       }' "$log"
  rm -f "$log"
}

echo "== 3. frame periods and the first frame"
frames 1280x720 30
frames 3840x2160 3

echo "== 4. the Wayland saver under headless sway"
bash bench/wayland-benchmarks.sh
