#!/usr/bin/env bash
# Runs every benchmark against a Release build: bench/run.sh BUILD_DIR (make bench).
# Benchmark journals are made once and kept in BUILD_DIR/bench-data.
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
data="$build/bench-data"
mkdir -p "$data"

echo "== export: ZIP writer against plain DEFLATE level 6, Markdown rendering (Google Benchmark)"
"$build/bench/export_bench"

echo "== export: complete export of 10,000 entries and 500 photos of 2 MB"
"$build/bench/export_flow_bench" prepare "$data/export"
"$build/bench/export_flow_bench" export "$data/export"
