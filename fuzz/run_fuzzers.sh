#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its seed corpus in fuzz/corpus/.
# New inputs go to a scratch folder, so the corpora in the repository stay as they are; an
# input that fails is printed in hex and kept in the scratch folder's artifacts.
#
# Each target is one process on one core, so as many run at once as the machine has cores
# (FUZZ_JOBS, or nproc); each still has its full time. Their reports follow in the list's order.
#
# usage: [FUZZ_JOBS=N] fuzz/run_fuzzers.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]
set -euo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ascii_to_binary_fuzz binary_to_ascii_fuzz real_rule_fuzz real_text_fuzz round_trip_fuzz text_lines_fuzz writer_fuzz write_limit_fuzz parallel_conversion_fuzz)
jobs=${FUZZ_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] || jobs=1

scratch=$(mktemp -d /tmp/dxf-fuzz-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# One target for its time; its exit status is left in $scratch/$target.status.
fuzz_one() {
  local target=$1 dict=()
  case $target in
    binary_to_ascii_fuzz) dict=(-dict="$here/binary.dict") ;;
    ascii_to_binary_fuzz | round_trip_fuzz | text_lines_fuzz | real_rule_fuzz | parallel_conversion_fuzz) dict=(-dict="$here/ascii.dict") ;;
  esac
  mkdir -p "$scratch/$target"
  local status=0
  "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$scratch/$target-" "$scratch/$target" "$here/corpus/$target" \
      >"$scratch/$target.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$target.status"
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

failed=0
passed=0
for target in "${targets[@]}"; do
  log=$scratch/$target.log
  if [ "$(cat "$scratch/$target.status" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz $target: ${runs:-?} runs in ${seconds}s, ${speed:-?} exec/s, $cov"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAILED"
    grep -v '^#' "$log" | tail -60
    for artifact in "$scratch/$target"-*; do
      [ -f "$artifact" ] || continue
      echo "input $(basename "$artifact"):"
      od -A d -t x1z -v "$artifact" | head -40 || true  # head ends od early: not a failure
    done
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
