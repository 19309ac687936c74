#!/usr/bin/env bash
# Runs clang++ -fsyntax-only over every source the fuzz preset compiles,
# with that preset's flags: catches code that g++ accepts and clang refuses
# at a fraction of the cost of building the fuzz targets.
#   bash tools/clang_check.sh [-j JOBS] [--skip-built BUILD_DIR TARGET]
# With --skip-built, the sources that BUILD_DIR compiles with clang for
# TARGET (each on its own: tools/test_all.sh passes the tsan build, which
# has just built them) are not checked a second time; everything else is.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
skip_dir=""
skip_target=""
while (($#)); do
	case "$1" in
	-j)
		jobs=${2:?-j needs a number}
		shift 2
		;;
	--skip-built)
		skip_dir=${2:?--skip-built needs a build folder}
		skip_target=${3:?--skip-built needs a target}
		shift 3
		;;
	*)
		echo "usage: clang_check.sh [-j JOBS] [--skip-built BUILD_DIR TARGET]" >&2
		exit 2
		;;
	esac
done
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

# The sources another build compiles with clang for its target (behind the
# compiler cache or not), as paths relative to the source tree or, for
# generated ones, to that build folder.
declare -A built=()
if [[ -n "$skip_dir" ]]; then
	skip_abs=$(cd "$skip_dir" && pwd)
	while read -r src; do
		src=${src#"$skip_abs/"}
		src=${src#"$PWD/"}
		built[$src]=1
	done < <(ninja -C "$skip_dir" -t commands "$skip_target" |
		awk '{ c = ($1 ~ /(^|\/)ccache$/) ? $2 : $1 }
			c ~ /(^|\/)clang(\+\+)?$/ { for (i = 2; i < NF; i++) if ($i == "-c") print $(i + 1) }')
	if ((${#built[@]} == 0)); then
		echo "error: $skip_dir compiles nothing with clang for $skip_target" >&2
		exit 1
	fi
fi

# One compile command per source in CMake's compile database (its
# "command" line comes before its "file" line); drop its output and keep
# the rest.
commands=""
skipped=0
while IFS=$'\t' read -r file command; do
	rel=${file#"$PWD/$build/"}
	rel=${rel#"$PWD/"}
	if [[ -n "${built[$rel]:-}" ]]; then
		skipped=$((skipped + 1))
		continue
	fi
	commands+="$command"$'\n'
done < <(awk '
	/^ *"command": / { sub(/^ *"command": "/, ""); sub(/",?$/, ""); command = $0 }
	/^ *"file": / { sub(/^ *"file": "/, ""); sub(/",?$/, ""); print $0 "\t" command }
' "$build/compile_commands.json")
commands=$(sed 's/\\"/"/g; s/\\\\/\\/g' <<<"$commands" | sed -E 's/ -o [^ ]+ -c / -fsyntax-only -w /')
count=$(grep -c -- '-fsyntax-only' <<<"$commands" || true)
if ((count == 0 && skipped == 0)); then
	echo "error: no compile commands in $build/compile_commands.json" >&2
	exit 1
fi
if [[ -n "$skip_dir" ]]; then
	echo "clang check: $count sources ($skipped more compiled with clang in $skip_dir)"
else
	echo "clang check: $count sources"
fi
((count == 0)) || (cd "$build" && grep -- '-fsyntax-only' <<<"$commands" | xargs -d '\n' -n 1 -P "$jobs" sh -c)
