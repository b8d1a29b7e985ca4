# Sourced by the scripts that run the real programs on a screen of their own (the end-to-end
# cases, scripts/signals.sh, scripts/run.sh, the benchmarks): a private Xvfb, polling, our own
# processes, windows, screenshots and the colours in them.
# The sourcing script sets $work (a folder of its own), $started (an array, the processes to
# end on the way out) and, for screenshots, $artifacts; $case_name, when set, labels its
# failures. What the machine lacks (a tool, an X server that starts) ends the script with 2.
# Helpers that start or wait return non-zero and leave the words to the caller; a check that
# does not hold calls `fail MESSAGE`, which ends the script with 1.

# ---- failing -----------------------------------------------------------------------------

# Says what went wrong, shows the end of every log in $work, and ends the script with 1.
fail() {  # message...
  echo "FAIL [${case_name:-$(basename "$0")}]: $*" >&2
  local log
  for log in "${work:-/nonexistent}"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log") (last lines):" >&2
    tail -n 25 "$log" >&2
  done
  exit 1
}

# ---- the machine -------------------------------------------------------------------------

need_tools() {  # tool...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
  done
}

# ---- time and processes ------------------------------------------------------------------

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The one wait: polls a command every $wait_step seconds (0.05) until it succeeds; 1 when the
# time ran out.
wait_until() {  # limit-ms command...
  local deadline=$(($(now_ms) + $1))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep "${wait_step:-0.05}"
  done
}

# A child that has exited but was not waited for is a zombie; it does not count as running.
running() {  # pid
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
not_running() { ! running "$1"; }

# Waits for a process of ours to end and checks that it ended with 0.
expect_exit_0() {  # pid limit-ms what
  local pid=$1 rc=0 begin
  begin=$(now_ms)
  wait_until "$2" not_running "$pid" || fail "$3: still running after $2 ms"
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "$3: exit code $rc"
  echo "ok: $3 (exit 0 within $(($(now_ms) - begin)) ms)"
}

# A wrapper that runs its command with a system library hidden (an empty file mounted over it,
# in a mount namespace of the command's own), as on a machine without that library: the words
# go to $hide_library, to be put before the command. Skips the case (77) where the library is
# not installed or this user cannot make a mount namespace.
hide_library() {  # soname
  local library
  # awk reads to the end: leaving early would end ldconfig with SIGPIPE, a failure under pipefail.
  library=$(ldconfig -p | awk -v name="$1" '$1 == name && /x86-64/ && !found {print $NF; found = 1}')
  [ -n "$library" ] && library=$(readlink -f "$library")
  if [ -z "$library" ] || ! unshare --mount --propagation private -- true 2>/dev/null; then
    echo "SKIP: no $1 found, or no mount namespace for this user to hide it in"
    exit 77
  fi
  : >"$work/empty-library"
  chmod 644 "$work/empty-library"
  hide_library=(unshare --mount --propagation private -- sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
                sh "$work/empty-library" "$library")
}

# The one way the scripts start prism-chorus ($PRISM): in the background with the given
# arguments, its output appended to $prism_log ($work/prism.log); its pid goes to $prism and
# $started. Every signal starts at its default, as from a terminal: a script's background job
# would start with SIGINT ignored, which the program keeps ignored. When set, the array
# $prism_wrapper runs the program (nohup, env --ignore-signal=INT, env -u VARIABLE).
start_prism() {  # [arguments]
  env --default-signal ${prism_wrapper[@]+"${prism_wrapper[@]}"} "$PRISM" "$@" \
    >>"${prism_log:-$work/prism.log}" 2>&1 &
  prism=$!
  started+=("$prism")
}

stop() {  # pid: gone for good, and waited for (also under set -e)
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# For `trap end_session EXIT`: ends every process in $started and removes $work; KEEP=1 keeps
# the folder (logs, screenshots) for a look afterwards.
end_session() {
  local pid
  for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}

# ---- the X server and windows ------------------------------------------------------------

# A private Xvfb (1024x768x24 unless named): -displayfd lets it pick a free display and tell it
# once the server is ready; -noreset keeps the server as it is when its last client leaves (the
# pointer stays where xdotool put it); a local server without -auth lets the hosts'
# unprivileged user in. Its pid goes to $xvfb and $started, its display to DISPLAY.
start_xvfb() {  # [WxHxD [more Xvfb arguments]]; $xvfb_wrapper, if set, is run with Xvfb as its command
  local size=${1:-1024x768x24}
  [ $# -gt 0 ] && shift
  rm -f "$work/display"
  # shellcheck disable=SC2086  # the wrapper is words: "unshare --ipc"
  ${xvfb_wrapper:-} Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  started+=("$xvfb")
  if ! wait_until 10000 grep -qs '[0-9]' "$work/display"; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 2
  fi
  export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
}

# A stand-in host window (prism_host_window, $HOST) with the given options or geometry: its id
# goes to $host (decimal), its pid to $host_pid; what it says goes to $host_log (host.log).
# 1 when no window came within 5 s.
start_host() {  # [host_window arguments]
  : >"$work/host.id"  # so that the wait below cannot see an earlier host's id
  "$HOST" "$@" >"$work/host.id" 2>>"${host_log:-$work/host.log}" &
  host_pid=$!
  started+=("$host_pid")
  wait_until 5000 grep -q '[0-9]' "$work/host.id" || return 1
  host=$(tr -dc 0-9 <"$work/host.id")
}

geometry() {  # window -> "x y width height", absolute
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
children_of() {  # window -> "id WxH+x+y" per child
  xwininfo -children -id "$1" 2>/dev/null | awk '/^ *0x[0-9a-f]+ / {print $1, $(NF-1)}'
}
child_of() { children_of "$1" | head -n 1 | cut -d' ' -f1; }
has_child() { [ -n "$(child_of "$1")" ]; }

# ---- screenshots -------------------------------------------------------------------------

keep_artifact() {  # file name: a copy in $artifacts for a person to look at
  [ -z "${artifacts:-}" ] || { mkdir -p "$artifacts" && cp "$1" "$artifacts/$2"; }
}

screenshot() {  # name -> path of a PNG of the whole screen, kept as $artifact_prefix<name>.png
  local path="$work/$1.png"
  import -window root "$path"
  keep_artifact "$path" "${artifact_prefix:-}$1.png"
  echo "$path"
}

colours_in() {  # png x y width height -> the colours found there, one "#RRGGBB" a line
  convert "$1" -crop "$4x$5+$2+$3" +repage -unique-colors -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | sort -u
}
# How many pixels differ between two pictures (compare's AE metric); the differences are
# painted into a third picture when one is named. compare's exit code 2 is an error (a picture
# missing or unreadable, sizes that differ), never a difference: it is said on stderr and the
# function returns 1, so that the caller fails rather than read the message as a count.
differing_pixels() {  # a b [difference picture] -> the count
  local said rc=0
  said=$(compare -metric AE "$1" "$2" "${3:-null:}" 2>&1 >/dev/null) || rc=$?
  if [ "$rc" -gt 1 ]; then
    echo "compare $1 $2 failed (exit code $rc): $said" >&2
    return 1
  fi
  echo "${said%% *}"
}
only_colour() {  # colour png x y width height
  local colour=$1 found
  shift
  found=$(colours_in "$@")
  [ "$found" = "$colour" ] || fail "not only $colour at $4x$5+$2+$3: $(echo "$found" | head -n 5 | tr '\n' ' ')"
}
