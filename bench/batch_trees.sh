#!/usr/bin/env bash
# Makes the inputs of the batch measurements and prints the commands to compare:
#
#   bench/batch_trees.sh [--files 10000] [--large "200 200 200 200"]
#
# small/: --files ASCII drawings, the real drawings of the test corpus (the samples and the
# fuzzers' seeds of the later releases) repeated, 100 to a folder; large/: one generated ASCII
# drawing a size in megabytes of --large. Each batch is then converted by dxfconvert, by a shell
# loop of kestrel calls and by xargs -P of them (one per core), into output trees made empty
# first. Time each printed command with any whole-process timer (/usr/bin/time -v, hyperfine).
#
# Environment: BENCH_BUILD_DIR (default build-bench in the project, a Release build),
# BENCH_WORK_DIR (default $TMPDIR/dxf-batch-bench).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"
work="${BENCH_WORK_DIR:-${TMPDIR:-/tmp}/dxf-batch-bench}"
files=10000
large="200 200 200 200"
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files="$2"; shift 2 ;;
    --large) large="$2"; shift 2 ;;
    *) echo "usage: bench/batch_trees.sh [--files N] [--large \"MB MB ...\"]" >&2; exit 2 ;;
  esac
done
[ -x "$build/programs/dxfconvert" ] || { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build "$build" -j8 >/dev/null; }

corpus=("$root/samples/floor_plan.dxf" "$root/samples/bracket_r2000.dxf"
        "$root/fuzz/corpus/ascii_to_binary_fuzz/r12_drawing" "$root/fuzz/corpus/ascii_to_binary_fuzz/r2000_drawing")
rm -rf "$work" && mkdir -p "$work/small" "$work/large"
for ((i = 0; i < files; i++)); do
  folder="$work/small/$((i / 100))"
  [ $((i % 100)) -eq 0 ] && mkdir -p "$folder"
  cp "${corpus[$((i % ${#corpus[@]}))]}" "$folder/d$i.dxf"
done
n=0
for size in $large; do
  "$build/bench/generate_drawing" "$work/large/site$n.bin" "$size" >/dev/null
  "$build/programs/ospreys" "$work/large/site$n.bin" "$work/large/site$n.dxf" >/dev/null
  rm "$work/large/site$n.bin"
  n=$((n + 1))
done

# Three commands a tree, each converting it into an empty output tree (the loop and xargs into
# the input's folders made first, as dxfconvert makes them): $work/batch.sh TREE,
# $work/loop.sh TREE and $work/xargs.sh TREE, TREE small or large.
cat > "$work/batch.sh" <<SCRIPT
#!/bin/bash
rm -rf "$work/out_\$1" && exec "$build/programs/dxfconvert" "$work/\$1" -o "$work/out_\$1" >/dev/null
SCRIPT
cat > "$work/loop.sh" <<SCRIPT
#!/bin/bash
rm -rf "$work/out_\$1" && cd "$work/\$1" && find . -type d -exec mkdir -p "$work/out_\$1/{}" \; &&
for f in \$(find . -name '*.dxf'); do "$build/programs/kestrel" "\$f" "$work/out_\$1/\$f" >/dev/null; done
SCRIPT
cat > "$work/xargs.sh" <<SCRIPT
#!/bin/bash
rm -rf "$work/out_\$1" && cd "$work/\$1" && find . -type d -exec mkdir -p "$work/out_\$1/{}" \; &&
find . -name '*.dxf' | xargs -P "\$(nproc)" -I{} "$build/programs/kestrel" {} "$work/out_\$1/{}" >/dev/null
SCRIPT
chmod +x "$work/batch.sh" "$work/loop.sh" "$work/xargs.sh"
for tree in small large; do
  for how in batch loop xargs; do echo "$work/$how.sh $tree"; done
done
