# make run   — install what is missing, build, start the application window
# make test  — install what is missing, build, run every test suite; ends with "N passed, N failed"
# make dev   — devserver on 127.0.0.1:5180 plus the interface with hot reload (vite), its weather
#              lookups answered by the substitute weather service on 127.0.0.1:5181; open the
#              address it prints (with the token of this run)
# make bench — build and run the benchmarks
# make install / make uninstall — the program with its desktop entry, icons and metadata under
#   PREFIX (default /usr/local), inside DESTDIR when given
# make deb   — the Debian package, build/brivane_<version>_<arch>.deb
# make fuzz  — build the fuzz targets (in build-asan/) and run each for FUZZ_SECONDS (600);
#              make test runs them for FUZZ_TEST_SECONDS (30) each
# make fuzz-seeds — write the fuzz targets' seed corpora again, into fuzz/corpus/
# make screenshots — draw the pictures of docs/ again (the browser tests that take them write them
#                    under build/screenshots/) and copy them to docs/

JOBS ?= $(shell nproc)
BUILD ?= build
PREFIX ?= /usr/local
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 600

.PHONY: run test setup ui build build-asan fuzz fuzz-seeds dev bench clean install uninstall deb screenshots

setup:
	scripts/setup.sh

ui: setup
	cd ui && npm run build --silent

# The program, its automation build and the desktop tests' tool; the C++ tests are built only
# under the sanitizers (build-asan), where they run.
build: ui
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVANE_SANITIZE=OFF -DBRIVANE_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# The C++ tests and the fuzz targets: one clang build under AddressSanitizer and UBSan, its
# libraries instrumented for the fuzzers' coverage.
build-asan: ui
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DBRIVANE_SANITIZE=ON -DBRIVANE_FUZZ=ON -DBRIVANE_DESKTOP=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)

fuzz: build-asan
	fuzz/run_fuzzers.py --build $(ASAN_BUILD) --seconds $(FUZZ_SECONDS) --junit $(ASAN_BUILD)/fuzz-results.xml

fuzz-seeds: build-asan
	$(ASAN_BUILD)/fuzz/write_seeds fuzz/corpus

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/install_manifest.txt -DPREFIX="$(PREFIX)" -P cmake/uninstall.cmake

deb: build
	cd $(BUILD) && cpack -G DEB

run: build
	$(BUILD)/brivane

test: build build-asan
	scripts/run-tests.sh

SCREENSHOT_TESTS = e2e/browser/workspace_screenshots.test.ts e2e/browser/sync_dialog_screenshots.test.ts
screenshots: build
	cd ui && npx vitest run --config vitest.e2e.config.ts $(SCREENSHOT_TESTS)
	cp build/screenshots/*.png docs/

WEATHER_SUBSTITUTE = http://127.0.0.1:5181
# The devserver's token is made here, so that the address to open can be printed: vite's proxy
# hands that address to the devserver, whose cookie then admits the page's requests.
dev: build
	token=$$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n'); \
	tests/support/weather_server.py --port 5181 & \
	  BRIVANE_DEVSERVER_TOKEN=$$token \
	  BRIVANE_WEATHER_API_BASE_URL=$(WEATHER_SUBSTITUTE) BRIVANE_WEATHER_IMAGE_BASE_URL=$(WEATHER_SUBSTITUTE) \
	  BRIVANE_WEATHER_API_KEY=0123456789abcdef0123456789abcdef \
	  $(BUILD)/brivane-devserver --data-dir "$${BRIVANE_DEV_DATA:-$$HOME/.local/share/brivane-dev}" --port 5180 \
	  --allow-origin http://localhost:5173 >/dev/null & \
	  echo "Open http://localhost:5173/?token=$$token"; \
	  cd ui && BRIVANE_API=http://127.0.0.1:5180 npx vite --port 5173 --strictPort

bench: ui
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRIVANE_BENCH=ON -DBRIVANE_TESTS=OFF >/dev/null
	cmake --build build-bench -j$(JOBS)
	bench/run.sh build-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench ui/dist
