#!/usr/bin/env bash
# Runs every benchmark of the build folder given (make bench passes build-bench).
set -euo pipefail
shopt -s nullglob
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)

for bench in "$build"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench"
done

# Whole flows in Chromium against the devserver of the same build.
echo "== workspace_load"
node "$root/bench/workspace_load.mjs" "$build"
