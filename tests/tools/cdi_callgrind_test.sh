#!/usr/bin/env bash
# tools/cdi-callgrind over the stand-in driver: the top rows are the two
# functions with self cost, heaviest first, and nothing else.
#   cdi_callgrind_test.sh <tool> <driver>
set -euo pipefail
command -v valgrind >/dev/null || { echo "valgrind not found"; exit 77; }
out=$(CDI_CALLGRIND_DRIVER=$2 "$1" --frames 20 --top 2)
echo "$out"
rows=$(echo "$out" | sed -n 's/^ *[0-9][0-9]*  //p')
expected=$(printf '%s\n' "callgrind_driver.cpp:heavy_work" "callgrind_driver.cpp:light_work")
names=$(echo "$rows" | sed 's/^.*\/\(callgrind_driver\.cpp:[a-z_]*\).*$/\1/')
[[ $names == "$expected" ]] || { echo "expected the rows:"; echo "$expected"; exit 1; }
