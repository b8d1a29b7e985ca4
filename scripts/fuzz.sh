#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with the address and undefined-behaviour
# sanitizers, in build/fuzz) and runs each from its seeds in fuzz/corpus/<target>/. Prints one
# line per target: its name, the runs done, the time, exec/s and "no crash", or the crash with
# the input that caused it; exits non-zero when any target crashed.
#   bash scripts/fuzz.sh [seconds-per-target] [target ...]   default 10 s, every target
#   PRISM_FUZZ_RUNS=N bash scripts/fuzz.sh 0 [target ...]     N runs per target, no time limit
# Inputs that reach new code are kept in build/fuzz/corpus/<target>/ for the next run; crashes
# go to build/fuzz/artifacts/<target>/, full logs to build/fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
runs=${PRISM_FUZZ_RUNS:-}
build=build/fuzz

bash scripts/setup.sh test
mkdir -p "$build/logs"
if ! { nice -n 10 cmake --preset fuzz && nice -n 10 cmake --build --preset fuzz -j2; } >"$build/logs/build.log" 2>&1; then
  cat "$build/logs/build.log"
  echo "fuzz build failed"
  exit 2
fi

targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <"$build/fuzz-targets.txt"

limit=(-max_total_time="$seconds")
[ -n "$runs" ] && limit=(-runs="$runs")

failed=0
for target in "${targets[@]}"; do
  program=$build/fuzz/fuzz_$target
  if [ ! -x "$program" ]; then
    echo "$target: no such fuzz target"
    failed=1
    continue
  fi
  work=$build/corpus/$target
  artifacts=$build/artifacts/$target
  log=$build/logs/$target.log
  mkdir -p "$work" "$artifacts"
  started=$(date +%s)
  status=0
  # A unit slower than 10 s is a hang and reported as one; new inputs go to the first folder.
  nice -n 10 "$program" "${limit[@]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  elapsed=$(( $(date +%s) - started ))
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    printf '%-12s %11s runs %6ss %8s exec/s  no crash\n' "$target" "${done_runs:-?}" "$elapsed" "${rate:-?}"
    continue
  fi
  failed=1
  input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
  reason=$(grep -m1 -E 'broken rule|ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error|ParseLayout let|written-back|deadly signal|timeout' "$log" || true)
  printf '%-12s CRASH after %ss (exit %s): %s\n' "$target" "$elapsed" "$status" "${reason:-see $log}"
  if [ -n "$input" ] && [ -f "$input" ]; then
    echo "  input: $input ($(stat -c %s "$input") bytes)"
    od -A x -t x1z -v "$input" | head -8 | sed 's/^/    /'
    echo "  reproduce: $program $input"
  fi
  echo "  log: $log"
done
exit $failed
