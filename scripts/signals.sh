#!/usr/bin/env bash
# Signals and lost X connections at random moments, in every mode of the Linux program:
#   1. ROUNDS rounds for every mode (/s, /p HOST, /c, /a, --root, --window-id) and every one of
#      SIGTERM, SIGINT and SIGHUP, sent after a random delay (a quarter of them in the first
#      20 ms, 0 meaning raised before exec; the rest up to 1.5 s): the program ends with 0 within
#      LIMIT ms, another client can grab keyboard and pointer afterwards, and after /p a new
#      preview starts and stays (the single-preview lock is free);
#   2. LOSSES rounds for every mode where the X server is killed (KILL or TERM) at a random
#      moment: the program ends with 0 within LIMIT ms, and after /p a new preview starts on a
#      new server.
# A signal that lands while the program is still in the loader, before main, ends it as the
# signal's default does: nothing can catch it there. Such rounds are counted apart ("before
# main"), as are server losses before the program connected (exit 1, "cannot open the X
# display"). Prints a table per mode and signal; exits 1 on any failure, naming the case.
# Usage: scripts/signals.sh [ROUNDS] [LOSSES]   (3 and 1; SEED=n repeats a run, LIMIT=ms)
# The binaries default to build/linux; PRISM, HOST, ROUND and GRAB name others.
set -uo pipefail

rounds=${1:-3}
losses=${2:-1}
limit=${LIMIT:-2000}
seed=${SEED:-$(($(date +%s) % 100000))}
RANDOM=$seed
build=$(cd "$(dirname "$0")/.." && pwd)/build/linux
PRISM=${PRISM:-$build/src/platform/linux/prism-chorus}
HOST=${HOST:-$build/tests/e2e/x11/prism_host_window}
ROUND=${ROUND:-$build/tests/e2e/signals/prism_signal_round}
GRAB=${GRAB:-$build/tests/e2e/signals/prism_grab_probe}
for binary in "$PRISM" "$HOST" "$ROUND" "$GRAB"; do
  [ -x "$binary" ] || { echo "no $binary (build the linux preset)" >&2; exit 2; }
done
source "$(dirname "$0")/../tests/e2e/lib.sh"
need_tools Xvfb xwininfo

work=$(mktemp -d "${TMPDIR:-/tmp}/prism-signals.XXXXXX")
# The preview lock and the settings live here, away from the user's and from other runs.
export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
unset XSCREENSAVER_WINDOW
started=()
host_log=$work/round.log prism_log=$work/round.log
wait_step=0.02  # many short waits a round: look more often than the end-to-end cases do
trap end_session EXIT

# A round that went wrong is counted and the run goes on (fail, from lib.sh, would end it).
failures=0
count_failure() {  # case, what went wrong; the program's output of the round follows
  echo "FAIL [$1]: $2" >&2
  if [ -s "$work/round.log" ]; then sed 's/^/    | /' "$work/round.log" | tail -n 15 >&2; fi
  failures=$((failures + 1))
}

# The arguments of a mode ($arguments) and what its environment adds ($environment); hosted
# modes get a fresh host window first.
mode_command() {
  environment=()
  case $1 in
    /s | /c | /a) arguments=("$1") ;;
    /p) start_host || return 1; arguments=(/p "$host") ;;
    --window-id) start_host 640x480+0+0 || return 1; arguments=(--window-id "$host") ;;
    --root) start_host 640x480+0+0 || return 1; arguments=(--root); environment=(XSCREENSAVER_WINDOW="$host") ;;
  esac
}

# Whether a new preview starts into a new host and stays: the lock is free. It is ended with
# SIGTERM after, which must end it with 0 too.
lock_free() {  # case
  local preview rc=0
  start_host || { count_failure "$1" "the host window for the lock check did not start"; return; }
  start_prism /p "$host"
  preview=$prism
  if ! wait_until 5000 has_child "$host"; then
    if running "$preview"; then count_failure "$1" "a new preview drew no window within 5 s"
    else count_failure "$1" "a new preview ended at once: the preview lock is still held"; fi
  elif sleep 0.2 && not_running "$preview"; then
    count_failure "$1" "a new preview ended by itself"
  fi
  kill -TERM "$preview" 2>/dev/null
  wait_until 3000 not_running "$preview" || count_failure "$1" "the new preview outlived SIGTERM by 3 s"
  wait "$preview" || rc=$?
  [ "$rc" -eq 0 ] || count_failure "$1" "the new preview ended with $rc after SIGTERM"
  stop "$host_pid"
}

modes=(/s /p /c /a --root --window-id)
signals=(TERM INT HUP)
declare -A count pass early worst
tally() {  # key passed(0|1) before-main(0|1) ms
  count[$1]=$((${count[$1]:-0} + 1))
  pass[$1]=$((${pass[$1]:-0} + $2))
  early[$1]=$((${early[$1]:-0} + $3))
  [ "$4" -le "${worst[$1]:--1}" ] || worst[$1]=$4
}

# Judges the driver's line and the round's output; sets $passed, $before and $ms.
judge() {  # case line signal-name accepted-exit-1-text
  local kind value phase
  read -r kind value ms phase <<<"$2"
  passed=0 before=0
  [[ "$ms" =~ ^[0-9]+$ ]] || ms=0
  if [ "$kind" = exit ] && [ "$value" -eq 0 ] && [ "$ms" -le "$limit" ]; then
    passed=1
  elif [ -n "$3" ] && [ "$kind $phase" = "signal premain" ] && [ "$value" -eq "$(kill -l "$3")" ]; then
    passed=1 before=1
  elif [ -n "$4" ] && [ "$kind" = exit ] && [ "$value" -eq 1 ] && grep -q "$4" "$work/round.log"; then
    passed=1 before=1
  elif [ "$kind" = exit ] && [ "$value" -eq 0 ]; then
    count_failure "$1" "exit 0, but only after $ms ms (more than $limit)"
  else
    count_failure "$1" "ended as '$2' (outcome value ms phase)"
  fi
  if grep -qE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$work/round.log"; then
    count_failure "$1" "the sanitizers spoke"
    passed=0
  fi
}

# The end of a round ($mode, $name, $line and what judge set): its host goes; after /p a new
# preview must start, the lock being free; the round is counted and shown.
end_round() {  # tally-key
  [ -n "$host_pid" ] && stop "$host_pid"
  if [ "$mode" = /p ]; then
    local failures_before=$failures
    lock_free "$name"
    [ "$failures" -eq "$failures_before" ] || passed=0
  fi
  tally "$1" "$passed" "$before" "$ms"
  echo "$([ "$passed" -eq 1 ] && echo ok || echo FAILED): $name: $line"
}

random_delay() {  # round -> ms: every fourth in the first 20 ms
  if [ $(($1 % 4)) -eq 1 ]; then echo $((RANDOM % 21)); else echo $((RANDOM % 1501)); fi
}

echo "seed $seed, $rounds rounds per mode and signal, $losses server losses per mode, limit $limit ms"
start_xvfb

# The checks can see what they look for: a running saver holds both grabs, and a running
# preview keeps a second one out.
: >"$work/round.log"
start_prism /s
saver=$prism
saver_grabs() { probe=$("$GRAB" 0); [ "$probe" = "held keyboard+pointer" ]; }
wait_until 8000 saver_grabs || count_failure "self-check" "the probe sees '$probe' while the saver runs"
stop "$saver"
start_host
start_prism /p "$host"
preview=$prism
wait_until 5000 has_child "$host" || count_failure "self-check" "the first preview drew nothing"
first_host_pid=$host_pid
start_host
start_prism /p "$host"
second=$prism
wait_until 3000 not_running "$second" || count_failure "self-check" "a second preview ran beside the first"
has_child "$host" && count_failure "self-check" "a second preview drew beside the first"
stop "$second"; stop "$preview"; stop "$host_pid"; stop "$first_host_pid"
[ "$failures" -eq 0 ] || exit 1

echo "== 1. signals"
for ((round = 1; round <= rounds; round++)); do
  for mode in "${modes[@]}"; do
    for signal in "${signals[@]}"; do
      : >"$work/round.log"
      running "$xvfb" || start_xvfb
      host_pid=""
      mode_command "$mode" || { count_failure "$mode SIG$signal" "the host window did not start"; continue; }
      delay=$(random_delay "$round")
      name="$mode SIG$signal after $delay ms (round $round)"
      line=$(env "${environment[@]}" "$ROUND" "$signal" "$delay" "$PRISM" "${arguments[@]}" 2>>"$work/round.log")
      judge "$name" "$line" "$signal" ""
      if [ "$before" -eq 0 ]; then
        probe=$("$GRAB" 1000) || { count_failure "$name" "another client cannot grab: $probe"; passed=0; }
      fi
      end_round "$mode SIG$signal"
    done
  done
done

echo "== 2. the X server going away"
for ((round = 1; round <= losses; round++)); do
  for mode in "${modes[@]}"; do
    : >"$work/round.log"
    stop "$xvfb"
    start_xvfb
    host_pid=""
    mode_command "$mode" || { count_failure "$mode server loss" "the host window did not start"; continue; }
    delay=$((RANDOM % 1501))
    how=$([ $((RANDOM % 2)) -eq 0 ] && echo KILL || echo TERM)
    name="$mode, Xvfb SIG$how after $delay ms (round $round)"
    line=$(env "${environment[@]}" "$ROUND" --at "$xvfb" "$how" "$delay" "$PRISM" "${arguments[@]}" 2>>"$work/round.log")
    judge "$name" "$line" "" "cannot open the X display"
    wait "$xvfb" 2>/dev/null
    [ "$mode" != /p ] || start_xvfb  # for the lock check
    end_round "$mode server-$how"
  done
done
stop "$xvfb"

echo
printf '%-12s %-12s %6s %6s %11s %9s\n' mode event rounds passes before-main "worst ms"
total=0 passed_all=0 worst_all=0
while IFS= read -r key; do
  printf '%-12s %-12s %6d %6d %11d %9d\n' "${key%% *}" "${key#* }" "${count[$key]}" "${pass[$key]}" "${early[$key]}" "${worst[$key]}"
  total=$((total + count[$key])) passed_all=$((passed_all + pass[$key]))
  [ "${worst[$key]}" -le "$worst_all" ] || worst_all=${worst[$key]}
done < <(printf '%s\n' "${!count[@]}" | sort)
echo "total: $total rounds, $passed_all passed; worst time from signal or server loss to exit: $worst_all ms (limit $limit); seed $seed"
echo "(before-main: a signal in the loader, ended by the signal's default, or a server gone before the program connected)"
if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
