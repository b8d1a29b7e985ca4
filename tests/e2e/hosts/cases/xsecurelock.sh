# xsecurelock running one saver per monitor (sourced by ../cases.sh).

# Two monitors side by side: one saver each, each with its band.
case_xsecurelock() {
  command -v xsecurelock >/dev/null || fail "xsecurelock is missing (scripts/setup.sh installs it)"
  prefix=$work/prefix
  install_to "$prefix"
  start_xvfb
  xrandr --setmonitor left 512/135x768/203+0+0 none >/dev/null
  xrandr --setmonitor right 512/135x768/203+512+0 none >/dev/null
  XSECURELOCK_SAVER=$prefix/libexec/xsecurelock/saver_prism-chorus \
    "$REAPER" "$work/reaper.report" xsecurelock >"$work/xsecurelock.log" 2>&1 &
  local locker=$!
  started+=("$locker")
  wait_until 10000 saver_count_is 2 || fail "xsecurelock started $(savers | wc -l) savers, not 2"
  local pids pid window
  mapfile -t pids < <(savers)
  for pid in "${pids[@]}"; do
    window=$(window_of "$pid")
    read -r x y w h < <(geometry "$window")
    wait_until 3000 child_size_is "$window" "${w}x$h" || fail "saver $pid: $(children_of "$window") in ${w}x$h"
    echo "ok: saver $pid draws in a child of window $window, ${w}x$h at $x,$y"
  done
  check_band xsecurelock-left 0 0 512 768
  check_band xsecurelock-right 512 0 512 768

  expect_reset "$(window_of "${pids[0]}")" "${pids[0]}"

  kill -TERM "$locker"  # the reaper passes it on to xsecurelock, which ends its savers
  for pid in "${pids[@]}"; do expect_reaped_0 "$pid" 1000 "saver $pid after xsecurelock ended"; done
}
