# What the host cases share (sourced by ../cases.sh): installing the build, finding the savers
# a host started and how they ended, and the band as a person sees it.

# Installs the build under a prefix of this case: $prefix/libexec/xscreensaver/prism-chorus...
# The installed program becomes $PRISM, the one start_prism (lib.sh) starts.
install_to() {  # prefix [DESTDIR]
  DESTDIR=${2:-} cmake --install "$BUILD_DIR" --prefix "$1" >"$work/install.log" 2>&1 \
    || fail "cmake --install failed: $(cat "$work/install.log")"
  PRISM=${2:-}$1/libexec/xscreensaver/prism-chorus
}

# Shots for the notes checker, which follows the notes from shot to shot by their steps.
# On a busy machine a shot may fall within the frame of the one before, or catch the screen
# while it changes; such a shot is taken again, up to 20 times, so a pair that the checker
# refuses every time is the program's fault, not the camera's.
notes_shots() {  # mode name count -> the paths, one a line
  local i
  for i in $(seq "$3"); do
    for _ in $(seq 20); do
      import -window root -depth 8 "$work/$2-$i.ppm"
      [ "$i" -eq 1 ] && break
      "$NOTES_CHECK" "$1" "$work/$2-$((i - 1)).ppm" "$work/$2-$i.ppm" >/dev/null && break
      sleep 0.05
    done
    echo "$work/$2-$i.ppm"
  done
}

lit() {  # png x y width height: anything but black there
  colours_in "$@" | grep -qv '^#000000$'
}
band_lit_now() {  # x y width height: a fresh screenshot shows notes there
  local shot="$work/poll.png"
  import -window root "$shot"
  lit "$shot" "$@"
}

child_is() { [ "$(children_of "$1")" = "$2" ]; }  # window "id WxH+x+y"
child_size_is() { children_of "$1" | grep -q " $2+0+0\$"; }  # window WxH

# The savers that a host of this session started: some hosts give them an environment of
# their own, so they are found by their parents.
savers() {
  local ours entry pid parent
  ours=" $(session_pids | tr '\n' ' ') "
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    [ "$(cat "$entry/comm" 2>/dev/null)" = prism-chorus ] && running "$pid" || continue
    for parent in $pid $(ancestors "$pid"); do
      if [[ $ours == *" $parent "* ]]; then echo "$pid"; break; fi
    done
  done
  return 0
}
ancestors() {
  local pid=$1 stat
  while [ "$pid" -gt 1 ]; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    pid=$(cut -d' ' -f2 <<<"$stat")
    echo "$pid"
  done
}
saver_count_is() { [ "$(savers | wc -l)" -eq "$1" ]; }
window_of() {  # saver pid -> the window its host named
  tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p'
}

# How a process below the reaper ended, as the reaper wrote it ("exit 0", "signal 15").
ending_of() { sed -n "s/^$1 //p" "$work/reaper.report" 2>/dev/null; }
has_ended() { [ -n "$(ending_of "$1")" ]; }
expect_reaped_0() {  # pid limit-ms what
  local begin
  begin=$(now_ms)
  wait_until "$2" has_ended "$1" || fail "$3: still running after $2 ms"
  [ "$(ending_of "$1")" = "exit 0" ] || fail "$3: ended with $(ending_of "$1")"
  echo "ok: $3 (exit 0 within $(($(now_ms) - begin)) ms)"
}

# xsecurelock's reset after its password prompt (SIGUSR1): the flight starts again in a new
# window inside the host's, in the same process.
expect_reset() {  # host-window saver-pid
  local before
  before=$(child_of "$1")
  kill -USR1 "$2"
  wait_until 3000 child_changed "$1" "$before" || fail "SIGUSR1 did not start the flight again"
  running "$2" || fail "SIGUSR1 ended the saver"
  echo "ok: SIGUSR1 starts the flight again"
}
child_changed() {  # window earlier-child
  local now
  now=$(child_of "$1")
  [ -n "$now" ] && [ "$now" != "$2" ]
}

# The saver's band inside a window at x, y of size w, h: notes in the middle 160 rows (all of
# them when the window is shorter), the rest of the window black.
check_band() {  # name x y w h
  local name=$1 x=$2 y=$3 w=$4 h=$5
  local band=$((h < 160 ? h : 160))
  local top=$((y + (h - band) / 2))
  wait_until 8000 band_lit_now "$x" "$top" "$w" "$band" || fail "$name: no notes in rows $top-$((top + band - 1))"
  local shot
  shot=$(screenshot "$name")
  only_colour '#000000' "$shot" "$x" "$y" "$w" $((top - y))
  only_colour '#000000' "$shot" "$x" $((top + band)) "$w" $((y + h - top - band))
  echo "ok: $name: notes in the middle $band rows of the ${w}x$h window, black above and below"
}

# The command that shows the package's program among the system's hacks in
# /usr/libexec/xscreensaver, for a case's own mount namespace (unshare --mount): the system
# itself is never changed.
package_hacks() {
  echo "mount -t overlay overlay -o lowerdir='$work/stage/usr/libexec/xscreensaver':/usr/libexec/xscreensaver /usr/libexec/xscreensaver"
}
