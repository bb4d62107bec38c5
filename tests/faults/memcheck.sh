#!/usr/bin/env bash
# kestrel on every file of the given folders, then ospreys on what kestrel wrote, each under
# valgrind's memcheck: no read of uninitialised memory that decides anything, no invalid access,
# no leak. The conversions themselves may end in a report; only memcheck's verdict counts.
#
# usage: memcheck.sh VALGRIND KESTREL OSPREYS FOLDER...
set -u
valgrind=$1
kestrel=$2
ospreys=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checked=0
failed=0
check() {
  "$valgrind" -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --track-origins=yes "$@" >"$work/log" 2>&1
  if [ $? -eq 99 ]; then
    failed=$((failed + 1))
    echo "memcheck found errors in: $*"
    cat "$work/log"
  fi
  checked=$((checked + 1))
}
for folder in "$@"; do
  for drawing in "$folder"/*; do
    [ -f "$drawing" ] || continue
    rm -f "$work/drawing.bin" "$work/drawing.dxf"
    check "$kestrel" "$drawing" "$work/drawing.bin"
    [ -f "$work/drawing.bin" ] && check "$ospreys" "$work/drawing.bin" "$work/drawing.dxf"
  done
done
echo "memcheck: $((checked - failed)) passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$checked" -gt 0 ]
