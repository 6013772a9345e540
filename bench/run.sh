#!/usr/bin/env bash
# make bench: the core's benchmarks (Google Benchmark), then the side-by-side comparisons.
#   bench/run.sh BUILD_DIR      (the Release build made by `make bench`)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== search: the core's index (query latency, build time)"
"$build/bench/search_index_bench" --benchmark_counters_tabular=true | grep -v -E '_(mean|stddev|cv) '

echo "== search: the method as described, in JavaScript in Chromium (reference)"
for entries in 10000 100000; do
  "$build/bench/search_corpus_tool" "$entries" "$work/corpus.json"
  node "$root/bench/search_reference.mjs" "$work/corpus.json" "$([ "$entries" -le 10000 ] && echo 5 || echo 3)"
done
