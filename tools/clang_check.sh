#!/usr/bin/env bash
# Runs clang++ -fsyntax-only over every source the fuzz preset compiles,
# with that preset's flags: catches code that g++ accepts and clang refuses
# at a fraction of the cost of building the fuzz targets.
#   bash tools/clang_check.sh [-j JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
if [[ "${1:-}" == -j && -n "${2:-}" ]]; then jobs=$2; fi
build=build/clang-check

if ! command -v clang++ >/dev/null; then
	echo "error: clang++ not found; install it with: bash tools/install_packages.sh tests" >&2
	exit 1
fi
cmake --preset fuzz -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$build.log" 2>&1 || {
	cat "$build.log" >&2
	exit 1
}

# Sources made at build time (packed layouts, assembled 68000 programs and
# the headers beside them) must exist before their users can be checked.
generated=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
	while read -r f; do [[ -e "$f" ]] || echo "${f#"$PWD/$build/"}"; done)
if [[ -n "$generated" ]]; then
	# shellcheck disable=SC2086
	ninja -C "$build" -j "$jobs" $generated >"$build.gen.log" 2>&1 || {
		cat "$build.gen.log" >&2
		exit 1
	}
fi

# One compile command per line in CMake's compile database; drop its
# output and keep the rest.
commands=$(sed -n 's/^ *"command": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
	sed 's/\\"/"/g; s/\\\\/\\/g' | sed -E 's/ -o [^ ]+ -c / -fsyntax-only -w /')
count=$(grep -c -- '-fsyntax-only' <<<"$commands" || true)
if ((count == 0)); then
	echo "error: no compile commands in $build/compile_commands.json" >&2
	exit 1
fi
echo "clang check: $count sources"
(cd "$build" && xargs -d '\n' -n 1 -P "$jobs" sh -c <<<"$commands")
