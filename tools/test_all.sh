#!/usr/bin/env bash
# Installs what the build needs, builds the sanitizer preset once and runs
# every test there. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

run_start=$(date +%s)
stage_start=$run_start
stage() {
	local now; now=$(date +%s)
	echo "== stage '$1' took $((now - stage_start)) s"
	stage_start=$now
}
trap 'echo "== failed after $(( $(date +%s) - run_start )) s" >&2' ERR

bash tools/install_packages.sh tests
stage install

jobs=$(nproc)
echo "== $jobs cores"
cmake --preset sanitizer
stage configure
cmake --build --preset sanitizer -j "$jobs"
stage build
ctest --preset sanitizer -j "$jobs"
stage test
echo "== all stages took $(( $(date +%s) - run_start )) s"
