#!/usr/bin/env bash
# Runs every test suite (they run even when an earlier one fails) and ends with one line
# "N passed, N failed" summed over all of them. Exits non-zero when any test failed or a suite
# could not run. Expects `make build build-asan` to have run (make test does).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
results="$root/build/test-results"
rm -rf "$results" && mkdir -p "$results"
status=0
# A run must leave the checkout as it found it; judged only when it starts clean, so that work in
# progress does not fail it.
checkout_at_start=$(git -C "$root" status --porcelain 2>/dev/null || echo "not a git checkout")

suite() { # name command...
  local name=$1; shift
  echo "== $name"
  if ! "$@"; then
    echo "== $name: failures"
    status=1
  fi
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Twice as many tests as cores side by side: the sync tests spend most of their time waiting on
# their servers.
suite "C++ (ctest, AddressSanitizer + UBSan)" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$(( $(nproc) * 2 ))" --output-junit "$results/ctest.xml"

# Each fuzz target replays its saved crashes, then fuzzes for a short while (FUZZ_TEST_SECONDS).
fuzz_seconds=${FUZZ_TEST_SECONDS:-30}
suite "fuzz targets (libFuzzer, $fuzz_seconds s each)" \
  "$root/fuzz/run_fuzzers.py" --build "$root/build-asan" --seconds "$fuzz_seconds" --junit "$results/fuzz.xml"

cd "$root/ui" || exit 1
suite "interface unit tests" npx vitest run --config vitest.config.ts --reporter=default --reporter=junit --outputFile.junit="$results/ui-unit.xml"
suite "browser tests (Chromium)" npx vitest run --config vitest.e2e.config.ts --reporter=default --reporter=junit --outputFile.junit="$results/ui-browser.xml"
suite "desktop tests (Xvfb, WebKitWebDriver)" \
  dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1200x24" \
  npx vitest run --config vitest.desktop.config.ts --reporter=default --reporter=junit --outputFile.junit="$results/desktop.xml"

# One more test in the summary: the run left the checkout clean (skipped when it began unclean).
python3 "$root/scripts/checkout_report.py" "$root" "$checkout_at_start" "$results/checkout.xml" || status=1

python3 "$root/scripts/sum-junit.py" "$results" || status=1
exit $status
