#!/usr/bin/env bash
# Runs every benchmark against a Release build: bench/run.sh BUILD_DIR (make bench).
# The benchmark journals are made once and kept in BUILD_DIR/bench-data.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-build-bench}" && pwd)
export BRIVANE_BENCH_DATA="$build/bench-data"
mkdir -p "$BRIVANE_BENCH_DATA"

echo "== store (Google Benchmark, core)"
"$build/bench/store_bench" --benchmark_counters_tabular=true

echo "== store (page round trips through the devserver)"
node "$root/bench/page_roundtrip.mjs" "$build"

echo "== WebDAV listing (Google Benchmark, core)"
"$build/bench/multistatus_bench"

echo "== sync: first upload and download against plain PUT and GET loops; a run with nothing to do on every server"
"$root/tests/support/with_keyring.sh" "$build/bench/sync_flow" "$BRIVANE_BENCH_DATA"

echo "== launch: first paint and memory of the application window"
"$here/launch_bench.sh" "$build"

echo "== search: the core's index and API answer (Google Benchmark)"
"$build/bench/search_index_bench" --benchmark_counters_tabular=true | grep -v -E '_(mean|stddev|cv) '

echo "== search: the method as described, in JavaScript in Chromium (reference)"
search_work=$(mktemp -d)
trap 'rm -rf "$search_work"' EXIT
for entries in 10000 100000; do
  "$build/bench/search_corpus_tool" "$entries" "$search_work/corpus.json"
  node "$root/bench/search_reference.mjs" "$search_work/corpus.json" "$([ "$entries" -le 10000 ] && echo 5 || echo 3)"
done
echo "== search: from the page, through the devserver and through the window"
if [ -z "${DISPLAY:-}" ]; then
  dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1200x24" node "$root/bench/search_page.mjs" "$build"
else
  node "$root/bench/search_page.mjs" "$build"
fi
echo "== workspace: first entry shown and list reloads with 10,000 entries (Chromium, devserver)"
node "$root/bench/workspace_load.mjs" "$build"

echo "== export: ZIP writer against plain DEFLATE level 6, Markdown rendering (Google Benchmark, core)"
"$build/bench/export_bench"

echo "== export: complete export of 10,000 entries and 500 photos of 2 MB (whole flow)"
"$build/bench/export_flow" prepare "$BRIVANE_BENCH_DATA/export"
"$build/bench/export_flow" export "$BRIVANE_BENCH_DATA/export"

echo "== photos: a 4000×3000 JPEG to both WebP images, alone and in a batch of 20, against Chromium's canvas"
node "$root/bench/photo_convert.mjs" "$build"

echo "== import: the complete export of the same journal read back into an empty data folder (whole flow)"
"$build/bench/import_flow" "$BRIVANE_BENCH_DATA/export"

echo "== import: the JSON export of 20,000 entries read back, peak memory against the document's size"
"$build/bench/json_import_memory" prepare "$BRIVANE_BENCH_DATA/json-import"
"$build/bench/json_import_memory" import "$BRIVANE_BENCH_DATA/json-import"
