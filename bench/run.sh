#!/usr/bin/env bash
# Runs every benchmark of the build folder given (make bench passes build-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)

for bench in "$build"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench"
done

# Whole flows. Their journals are made once and kept in the build folder's bench-data.
data="$build/bench-data"
mkdir -p "$data"
echo "== export_flow: complete export of 10,000 entries and 500 photos of 2 MB"
"$build/bench/export_flow" prepare "$data/export"
"$build/bench/export_flow" export "$data/export"
