# shellcheck shell=bash disable=SC2154  # $xvfb, $seconds and $samples are the caller's
# Sourced by the benchmark scripts: what a running process costs, read from /proc, and the
# X11 measure of the CPU table (after tests/e2e/lib.sh, which starts the X server). The X11
# measure appends to $samples and runs for $seconds.

cpu_ns() {  # time on a CPU of all threads of a process, in ns (the scheduler's own count,
            # not the 10 ms clock ticks of /proc/PID/stat, which are too coarse for 0.1 %)
  cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f\n", n }'
}
switches() {  # voluntary + involuntary context switches of a process: its wake-ups
  awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"
}
rss() {  # resident size in kB
  awk '/^VmRSS/ { print $2 }' "/proc/$1/status"
}

# Starts a private Xvfb at 1280x720, runs the command in it and appends to $samples a line with
# the share of one core used by the command and by the X server over the measuring window,
# its wake-ups a second and its resident size.
measure() {
  local name=$1; shift
  start_xvfb 1280x720x24
  "$@" >/dev/null 2>&1 &
  local program=$!
  sleep 2
  local p0 x0 p1 x1 c0 c1 resident
  p0=$(cpu_ns "$program"); x0=$(cpu_ns "$xvfb"); c0=$(switches "$program")
  sleep "$seconds"
  p1=$(cpu_ns "$program"); x1=$(cpu_ns "$xvfb"); c1=$(switches "$program")
  resident=$(rss "$program")
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  stop "$xvfb"
  awk -v n="$name" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v s="$seconds" -v c=$((c1 - c0)) -v r="$resident" \
    'BEGIN { printf "%s %.4f %.4f %.1f %.1f\n", n, 100*p/1e9/s, 100*x/1e9/s, c/s, r/1024 }' >>"$samples"
}
