#!/usr/bin/env bash
# The main job: builds the default preset and lets the test host load the
# plug-in, printing its system and AV information and its option table.
# Once a machine exists this runs frames of the built-in content.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what the main job's build needs; tools/test_all.sh adds the rest.
bash tools/install_packages.sh main

# Its own build folder without the tests and benchmarks, which need more
# packages than the main job.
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
