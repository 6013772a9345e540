#!/usr/bin/env bash
# Runs every benchmark against a build folder (make bench: build-bench) and prints the figures.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-bench}" && pwd)

echo "== launch: first paint and memory of the application window"
"$here/launch_bench.sh" "$build"
