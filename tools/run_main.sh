#!/usr/bin/env bash
# The main job: builds the default preset and lets the test host load the
# plug-in, printing its system and AV information and its option table.
# Once a machine exists this runs frames of the built-in content.
set -euo pipefail
cd "$(dirname "$0")/.."

# Its own build folder without the tests and benchmarks: those need tools a
# fresh machine lacks (the m68k binutils, qemu-user; tools/test_all.sh
# installs them) and this job does not.
build=build/main
cmake --preset default -B "$build" -DKIRO_BUILD_TESTS=OFF -DKIRO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target testhost kiro_cdi_plugin

script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat >"$script" <<'SCRIPT'
options_version 2
disk_version 1
log on
frames 1
SCRIPT

"$build/tools/testhost/testhost" --strict "$build/src/kiro_cdi.so" "$script" |
	grep -E '^(symbols|api_version|system_info|av_info|region|category|option |options |run |breaches)'
