#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its seed corpus in fuzz/corpus/.
# New inputs go to a scratch folder, so the corpora in the repository stay as they are; an
# input that fails is printed in hex and kept in the scratch folder's artifacts.
#
# usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS_PER_TARGET [TARGET...]
set -euo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ascii_to_binary_fuzz binary_to_ascii_fuzz real_rule_fuzz real_text_fuzz round_trip_fuzz text_lines_fuzz writer_fuzz write_limit_fuzz parallel_conversion_fuzz)

scratch=$(mktemp -d /tmp/dxf-fuzz-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failed=0
passed=0
for target in "${targets[@]}"; do
  dict=()
  case $target in
    binary_to_ascii_fuzz) dict=(-dict="$here/binary.dict") ;;
    ascii_to_binary_fuzz | round_trip_fuzz | text_lines_fuzz | real_rule_fuzz | parallel_conversion_fuzz) dict=(-dict="$here/ascii.dict") ;;
  esac
  mkdir -p "$scratch/$target"
  log=$scratch/$target.log
  if "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$scratch/$target-" "$scratch/$target" "$here/corpus/$target" >"$log" 2>&1; then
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
      od -A d -t x1z -v "$artifact" | head -40
    done
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
