#!/usr/bin/env bash
# Resident size of the running saver, on X11 and on Wayland, beside XScreenSaver's greynetic
# hack (the lightest of the peers, BENCHMARKS.md), and what each is made of. Each X11 run starts
# a private Xvfb at 1280x720x24, starts the program in it and, after 3 s, reads VmRSS from
# /proc/PID/status and the resident size of every mapping from /proc/PID/smaps; each Wayland
# run does the same under a private headless sway at 1280x720 (as nobody when run as root: sway
# refuses root). Where a library's pages lie against the kernel's 64 KB fault-around windows
# changes with every start (address randomisation), so one run says little: the programs run in
# turn PRISM_RESIDENT_RUNS times (default 7) and the medians are printed, VmRSS first, then each
# mapping's (libraries by file name, anonymous mappings by their size). Without sway the Wayland
# saver is left out.
#   bench/resident.sh [build folder]     (default build/linux-release, built by the caller)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/linux-release}
runs=${PRISM_RESIDENT_RUNS:-7}
prism=("$build/src/platform/linux/prism-chorus" /s)
greynetic=(/usr/libexec/xscreensaver/greynetic --root --delay 50000)
for needed in "${prism[0]}" "${greynetic[0]}"; do
  [ -x "$needed" ] || { echo "missing: $needed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What one run reads: "VmRSS <kB>" and then "<kB> <mapping>" for each mapping with resident pages.
readout() {  # pid
  local program=$1
  awk '/^VmRSS/ { print "VmRSS", $2 }' "/proc/$program/status"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6; sub(/.*\//, "", name); anonymous = (name == "") }
       /^Size:/ { if (anonymous) name = "[anonymous " $2 " kB]" }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] > 0) print rss[n], n }' "/proc/$program/smaps"
}

# One run under Xvfb.
sample() {
  local display=:$(( 150 + RANDOM % 50 ))
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display "$@" >/dev/null 2>&1 &
  local program=$!
  sleep 3
  readout "$program"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}

# The Wayland side: a copy of the program and a configuration the session's user can read.
wayland=false
if command -v sway >/dev/null && command -v swaymsg >/dev/null; then
  wayland=true
  chmod 755 "$work"
  mkdir -m 755 "$work/bin" "$work/home"
  mkdir -m 700 "$work/run"
  cp "${prism[0]}" "$work/bin/prism-chorus"
  printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1280x720 position 0 0' 'default_border none' \
    >"$work/sway.conf"
  chmod 644 "$work/sway.conf"
  as_user=(env -i)
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$work/home" "$work/run"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env -i)
  fi
  as_user+=(PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" SWAYSOCK="$work/run/sway-ipc.sock")
fi

# One run of the saver under a headless sway of its own.
sample_wayland() {
  rm -rf "${work:?}/run/"*
  "${as_user[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.conf" >/dev/null 2>&1 &
  local sway=$! socket="" display=""
  for _ in $(seq 100); do "${as_user[@]}" swaymsg -t get_outputs >/dev/null 2>&1 && break; sleep 0.1; done
  for socket in "$work/run"/wayland-[0-9]*; do
    case $socket in *.lock) ;; *) display=${socket##*/}; break ;; esac
  done
  "${as_user[@]}" WAYLAND_DISPLAY="$display" "$work/bin/prism-chorus" /s >/dev/null 2>&1 &
  local program=$!
  sleep 3
  readout "$program"
  kill "$program" "$sway" 2>/dev/null || true
  wait "$program" "$sway" 2>/dev/null || true
}

for run in $(seq "$runs"); do
  sample "${prism[@]}" >"$work/prism.$run"
  ! $wayland || sample_wayland >"$work/wayland.$run"
  sample "${greynetic[@]}" >"$work/greynetic.$run"
done

# Medians over the runs; a mapping missing from a run counts 0 there.
report() {
  local name=$1
  cat "$work/$name".* | awk -v runs="$runs" -v name="$name" '
    $1 == "VmRSS" { total[++t] = $2; next }
    { key = $2; for (i = 3; i <= NF; i++) key = key " " $i; values[key] = values[key] " " $1 }
    function median(list, count,   n, v, i, j, x) {
      n = split(list, v, " ")
      for (i = n + 1; i <= count; i++) v[i] = 0
      for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (v[j] < v[i]) { x = v[i]; v[i] = v[j]; v[j] = x }
      return v[int((count + 1) / 2)]
    }
    END {
      list = ""; for (i = 1; i <= t; i++) list = list " " total[i]
      printf "%s: VmRSS median %d kB over %d runs (%s kB)\n", name, median(list, t), t, substr(list, 2)
      for (k in values) { m = median(values[k], runs); if (m > 0) printf "  %6d kB  %s\n", m, k | "sort -rn" }
      close("sort -rn")
    }'
}
report prism
! $wayland || report wayland
report greynetic
