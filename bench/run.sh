#!/usr/bin/env bash
# Runs every benchmark against the build folder given (make bench passes build-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)

node "$root/bench/workspace_load.mjs" "$build"
