#!/usr/bin/env bash
# Installs what the build and the tests need, builds the sanitizer preset
# once, runs every test there, builds and runs the tests labelled "threads"
# under ThreadSanitizer (the tsan preset builds only those programs, with
# clang) and checks with clang that every source the fuzz preset compiles is
# accepted (those the tsan build compiled are not parsed again).
# Prints the time of each stage at the end of every run, passed or not, with
# the failing test cases by name.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

run_start=$(date +%s)
stage_start=$run_start
stages=()
current=""
begin() {
	current=$1
	stage_start=$(date +%s)
}
done_stage() {
	stages+=("$(printf '%-10s %5d s' "$current" $(($(date +%s) - stage_start)))")
	current=""
}
summary() {
	local rc=$?
	echo
	echo "== summary"
	local s
	for s in "${stages[@]}"; do echo "   $s"; done
	[[ -n "$current" ]] && printf '   %-10s %5d s  (failed)\n' "$current" $(($(date +%s) - stage_start))
	echo "   all        $(printf '%5d' $(($(date +%s) - run_start))) s on $(nproc) cores"
	local log=build/sanitizer/Testing/Temporary/LastTest.log
	[[ "$current" == tsan ]] && log=build/tsan/Testing/Temporary/LastTest.log
	if [[ ( "$current" == test || "$current" == tsan ) && -r "$log" ]]; then
		echo "== failing cases"
		grep -h '^\[  FAILED  \]' "$log" | grep -v ' tests\?, listed below' |
			sed -E 's/ \([0-9]+ ms\)$//; s/^/   /' | sort -u || true
	fi
	if ((rc)); then echo "== FAILED"; else echo "== passed"; fi
}
trap summary EXIT

begin install
bash tools/install_packages.sh tests
done_stage

jobs=$(nproc)
begin configure
cmake --preset sanitizer
done_stage

begin build
cmake --build --preset sanitizer -j "$jobs"
done_stage

begin test
ctest --preset sanitizer -j "$jobs"
done_stage

begin tsan
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"
done_stage

begin clang
bash tools/clang_check.sh -j "$jobs" --skip-built build/tsan threads_tests
done_stage
