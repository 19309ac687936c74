#!/usr/bin/env bash
# The main job, as the README gives it: the built-in demo through the test
# host (tools/run-demo).
set -euo pipefail
exec bash "$(dirname "$0")/run-demo" "$@"
