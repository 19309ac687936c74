#!/usr/bin/env bash
# The main job: builds the default preset and lets the test host load the
# plug-in, printing its system and AV information and its option table.
# Once a machine exists this runs frames of the built-in content.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target testhost kiro_cdi_plugin

script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat >"$script" <<'SCRIPT'
options_version 2
disk_version 1
log on
frames 1
SCRIPT

build/default/tools/testhost/testhost --strict build/default/src/kiro_cdi.so "$script" |
	grep -E '^(symbols|api_version|system_info|av_info|region|category|option |options |run |breaches)'
