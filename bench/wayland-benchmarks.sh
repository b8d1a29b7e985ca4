#!/usr/bin/env bash
# The Wayland saver's figures, recorded beside the X11 ones in BENCHMARKS.md:
#  1. at 1280x720 under a headless sway 1.7 (pixman renderer), the share of one core used by the
#     running saver and by sway, beside the same sway with nothing to show and beside the X11
#     program under Xvfb measured as bench/run-benchmarks.sh does, in turn, round after round,
#     medians; the saver's wake-ups (context switches) a second and its resident size;
#  2. from the frame-timing build (bench/FrameClock.cpp) under sway: frame periods at 1280x720
#     (beginnings, presents and the surface's commits) beside the X11 program's under Xvfb in the
#     same run, what woke the program, and the time from start to the first frame at 3840x2160
#     (a fresh start in each round).
# sway refuses to run as root: run as root, this script starts it and the programs it shows as
# nobody (setpriv), with a private runtime folder, and copies the binaries to a folder that user
# can read; run as anyone else, it starts them as that user. Runnable alone or from
# bench/run-benchmarks.sh; PRISM_BENCH_SECONDS (20) and PRISM_BENCH_ROUNDS (3) as there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j "$(nproc)" >/dev/null
build=build/linux-release
seconds=${PRISM_BENCH_SECONDS:-20}
rounds=${PRISM_BENCH_ROUNDS:-3}
source tests/e2e/lib.sh
source bench/process-figures.sh
need_tools sway swaymsg setpriv Xvfb
work=$(mktemp -d "${TMPDIR:-/tmp}/prism-wl-bench.XXXXXX")
started=()
trap end_session EXIT

# The user sway runs as must reach the binaries and the configuration, and own its home and
# its runtime folder (sway wants the latter private).
chmod 755 "$work"
mkdir "$work/bin" "$work/home" "$work/run"
cp "$build/src/platform/linux/prism-chorus" "$build/bench/prism-chorus-frametimes" "$work/bin/"
chmod 755 "$work/bin" "$work/bin/"*
as_user=(env -i)
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$work/home" "$work/run"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env -i)
fi
chmod 700 "$work/run"
as_user+=(PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" SWAYSOCK="$work/run/sway-ipc.sock")
printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1280x720 position 0 0' 'default_border none' \
  >"$work/sway.conf"
chmod 644 "$work/sway.conf"

sway_answers() { "${as_user[@]}" swaymsg -t get_outputs >/dev/null 2>&1; }
output_is() {  # WxH: HEADLESS-1 runs at that mode
  "${as_user[@]}" swaymsg -t get_outputs 2>/dev/null | tr -d ' \n' |
    grep -q "\"current_mode\":{\"width\":${1%x*},\"height\":${1#*x}"
}

# A fresh headless sway at 1280x720: its pid in $sway, its socket's name in $display.
start_sway() {
  rm -rf "${work:?}/run/"*  # what a sway before it left behind
  "${as_user[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway=$!
  started+=("$sway")
  if ! wait_until 10000 sway_answers; then
    echo "sway did not start: $(tail -n 5 "$work/sway.log")" >&2
    exit 2
  fi
  local socket
  for socket in "$work/run"/wayland-[0-9]*; do
    case $socket in *.lock) ;; *) display=${socket##*/}; break ;; esac
  done
}

stop_gently() {  # pid: SIGTERM, then SIGKILL after 5 s
  kill "$1" 2>/dev/null || true
  wait_until 5000 not_running "$1" || true
  stop "$1"
}

# Appends to $samples, as measure() does for X11: "name program% compositor% wake-ups/s RSS-MB",
# then sway's own wake-ups a second and how much of the resident size is shared memory (the
# surface's buffers). Without a program, sway alone is measured (the program's
# fields read 0).
measure_wayland() {  # name [command...]
  local name=$1 program=""
  shift
  start_sway
  if [ $# -gt 0 ]; then
    "${as_user[@]}" WAYLAND_DISPLAY="$display" "$@" >/dev/null 2>&1 &
    program=$!
    started+=("$program")
  fi
  sleep 2
  if [ -n "$program" ] && not_running "$program"; then
    echo "$name ended before it was measured" >&2
    exit 1
  fi
  local p0=0 p1=0 c0=0 c1=0 s0 s1 w0 w1 resident=0 shared=0
  [ -z "$program" ] || { p0=$(cpu_ns "$program"); c0=$(switches "$program"); }
  s0=$(cpu_ns "$sway"); w0=$(switches "$sway")
  sleep "$seconds"
  [ -z "$program" ] || { p1=$(cpu_ns "$program"); c1=$(switches "$program"); resident=$(rss "$program")
                        shared=$(awk '/^RssShmem/ { print $2 }' "/proc/$program/status"); }
  s1=$(cpu_ns "$sway"); w1=$(switches "$sway")
  [ -z "$program" ] || stop_gently "$program"
  stop_gently "$sway"
  awk -v n="$name" -v p=$((p1 - p0)) -v x=$((s1 - s0)) -v s="$seconds" -v c=$((c1 - c0)) -v r="$resident" \
    -v w=$((w1 - w0)) -v m="$shared" \
    'BEGIN { printf "%s %.4f %.4f %.1f %.1f %.1f %.1f\n", n, 100*p/1e9/s, 100*x/1e9/s, c/s, r/1024, w/s, m/1024 }' \
    >>"$samples"
}

samples="$work/cpu-samples"
echo "== CPU at 1280x720, medians of $rounds rounds of ${seconds} s (share of one core)"
for ((round = 1; round <= rounds; round++)); do
  measure_wayland wayland-saver "$work/bin/prism-chorus" /s
  measure_wayland idle-sway
  measure x11-saver "$build/src/platform/linux/prism-chorus" /s
done
awk '
  function median(list,    n, v, i, j, x) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { x = v[i]; v[i] = v[j]; v[j] = x }
    return v[int((n + 1) / 2)]
  }
  !($1 in seen) { seen[$1] = 1; order[count++] = $1 }
  { own[$1] = own[$1] " " $2; server[$1] = server[$1] " " $3; total[$1] = total[$1] " " ($2 + $3)
    wakes[$1] = wakes[$1] " " $4; size[$1] = size[$1] " " $5; serverWakes[$1] = serverWakes[$1] " " $6
    buffers[$1] = buffers[$1] " " $7
    all[$1] = all[$1] sprintf(" %.3f+%.3f", $2, $3) }
  END {
    for (k = 0; k < count; k++) {
      n = order[k]
      printf "%-13s program %5.3f%%  %s %5.3f%%  total %5.3f%%  wake-ups %5.1f/s  RSS %4.1f MB",
             n, median(own[n]), n == "x11-saver" ? "X server  " : "compositor", median(server[n]),
             median(total[n]), median(wakes[n]), median(size[n])
      if (n == "wayland-saver") printf " (%.1f MB of it shared buffers)", median(buffers[n])
      if (n != "x11-saver") printf "  compositor wake-ups %5.1f/s", median(serverWakes[n])
      printf "  (rounds:%s)\n", all[n]
    }
  }' "$samples"

# Runs the frame-timing build under a fresh sway at the given size for the given seconds and
# leaves its log in $work/frames-WxH-N.
frame_run() {  # WxH seconds N
  local size=$1 runFor=$2 log="$work/home/frames.log" program
  start_sway
  if [ "$size" != 1280x720 ]; then
    "${as_user[@]}" swaymsg output HEADLESS-1 resolution "$size" >/dev/null
    wait_until 5000 output_is "$size" || { echo "sway did not take $size" >&2; exit 2; }
  fi
  rm -f "$log"
  "${as_user[@]}" WAYLAND_DISPLAY="$display" PRISM_FRAME_LOG="$log" "$work/bin/prism-chorus-frametimes" /s \
    >/dev/null 2>&1 &
  program=$!
  started+=("$program")
  sleep "$runFor"
  stop_gently "$program"
  stop_gently "$sway"
  [ -s "$log" ] || { echo "the frame-timing build left no log at $size" >&2; exit 1; }
  cp "$log" "$work/frames-$size-$3"
}

# Reads one log of the frame-timing build: the first picture (the black cover's commit), the first frame's present (the
# notes start beyond the right edge, so it changes nothing on the black cover and commits
# nothing), the first commit of a frame's changes, the periods of three kinds (from one frame's beginning to
# the next: the deadline its wait ended at, the pacing rule; from one present to the next: the
# frame leaving the drawing; from one commit to the next: the frame reaching the compositor),
# the commits held back until the compositor's call back for the last frame, the waits'
# lateness, and what woke the program: its deadline, or the compositor, by how many times a
# frame and how long after the commit. An X11 log (no commits) gives the first three and the
# lateness.
frame_report() {  # log label
  awk -v size="$2" '
    function sort(a, n,    i, j, x) { for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { x = a[i]; a[i] = a[j]; a[j] = x } }
    function report(what, t, n,    d, m, i) {
      for (i = 1; i < n; i++) d[i - 1] = (t[i] - t[i - 1]) * 1000
      m = n - 1
      sort(d, m)
      printf "%s %-8s periods %d  min %.2f  median %.2f  p99 %.2f  max %.2f ms\n",
             size, what, m, d[0], d[int(m / 2)], d[int(0.99 * (m - 1))], d[m - 1]
    }
    { previous = kind; kind = $1 }
    $1 == "start" { start = $2; next }
    $1 == "l" { late[nl++] = $2 * 1e6; next }
    $1 == "b" { deadline = $2; wakesByDeadline++; next }
    $1 == "p" { present[np++] = $2
                if (deadline) { begin[nb++] = deadline; deadline = 0 }
                next }
    $1 == "c" { if (!firstCover) firstCover = $2
                if (np == 0) next
                # not straight after its present: it waited for the call back for the last frame
                if (previous != "p") { deferred++; held = ($2 - present[np - 1]) * 1000; if (held > mostHeld) mostHeld = held }
                # the compositor wake-ups that followed the last commit, before this one
                if (nc) { perFrame[wakesSince >= 3 ? 3 : wakesSince]++ }
                commit[nc++] = $2; wakesSince = 0
                next }
    $1 == "e" { if (nc) { wakesSince++
                          if (wakesSince == 1) firstAfter[n1++] = ($2 - commit[nc - 1]) * 1000
                          if (wakesSince == 2) secondAfter[n2++] = ($2 - commit[nc - 1]) * 1000
                          wakesByCompositor++ }
                next }
    END {
      if (np < 2) { print size " no frames"; exit 1 }
      if (nc == 0) {  # the X11 program: no commits, no compositor
        printf "%s first frame presented after %.1f ms; %d frames\n", size, (present[0] - start) * 1000, np
        report("begins", begin, nb)
        report("presents", present, np)
        sort(late, nl)
        printf "%s late     waits %d ended after their deadline by min %.0f  median %.0f  p90 %.0f us\n",
               size, nl, late[0], late[int(nl / 2)], late[int(0.9 * (nl - 1))]
        exit 0
      }
      if (nc < 2) { print size " no frames were committed"; exit 1 }
      span = commit[nc - 1] - commit[0]
      printf "%s first frame presented after %.1f ms; covered (black, first commit) after %.1f ms; first change committed after %.1f ms; %d frames\n",
             size, (present[0] - start) * 1000, (firstCover - start) * 1000, (commit[0] - start) * 1000, np
      report("begins", begin, nb)
      report("presents", present, np)
      report("commits", commit, nc)
      printf "%s held     commits that waited for the compositor'"'"'s call back: %d, the longest %.1f ms after its present\n",
             size, deferred, mostHeld
      sort(late, nl)
      if (nl) printf "%s late     waits %d ended after their deadline by min %.0f  median %.0f  p90 %.0f us\n",
                     size, nl, late[0], late[int(nl / 2)], late[int(0.9 * (nl - 1))]
      printf "%s wakes    by the deadline %.1f/s, by the compositor %.1f/s; frames followed by 0/1/2/3+ compositor wake-ups: %d/%d/%d/%d\n",
             size, wakesByDeadline / span, wakesByCompositor / span, perFrame[0], perFrame[1], perFrame[2], perFrame[3]
      sort(firstAfter, n1); sort(secondAfter, n2)
      if (n1) printf "%s after    a commit, the first compositor wake-up came after median %.2f ms", size, firstAfter[int(n1 / 2)]
      if (n2) printf ", the second after median %.2f ms", secondAfter[int(n2 / 2)]
      if (n1) printf "\n"
    }' "$1"
}

# The X11 program's frame-timing run under Xvfb, as bench/run-benchmarks.sh makes it, so that
# both are seen under the same load.
x11_frame_run() {  # seconds
  local log="$work/frames-x11" program
  start_xvfb 1280x720x24
  PRISM_FRAME_LOG=$log "$build/bench/prism-chorus-frametimes" /s >/dev/null 2>&1 &
  program=$!
  sleep "$1"
  stop_gently "$program"
  stop "$xvfb"
}

echo "== frame periods and the first frame, frame-timing build under sway (and under Xvfb beside it)"
frame_run 1280x720 30 1
frame_report "$work/frames-1280x720-1" "wayland 1280x720"
x11_frame_run 30
frame_report "$work/frames-x11" "x11 1280x720"
for ((round = 1; round <= rounds; round++)); do
  frame_run 3840x2160 3 "$round"
  frame_report "$work/frames-3840x2160-$round" "wayland 3840x2160"
done
