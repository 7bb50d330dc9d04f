# The README's commands. Everything the build needs is installed by
# tools/install-deps.sh, so a fresh Debian 12 machine needs only these.
PRESET ?= default
JOBS ?= $(shell nproc)
# CI treats warnings as errors.
WERROR := $(if $(CI),ON,OFF)
# What npm ci leaves behind once the browser tests' modules are installed.
WEB_TEST_MODULES := tests/web/node_modules/.package-lock.json

.PHONY: all setup configure build run test asan soak fuzz leakcheck assets screenshots clean web

all: build

setup:
	@bash tools/install-deps.sh

configure: setup
	@cmake --preset $(PRESET) -DKELDORAIN_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/keldorain

# The tests twice: as built, then under the address and undefined-behaviour
# sanitizers, where any finding fails the run.
test: build asan web $(WEB_TEST_MODULES)
	ctest --preset $(PRESET) -j $(JOBS)
	ctest --preset asan -j $(JOBS)

asan: setup
	@cmake --preset asan -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset asan -j $(JOBS)

# Ten million updates (about 46 hours of play) on the fake platform.
SOAK_UPDATES ?= 10000000
soak: build
	./build/tests/keldorain_soak $(SOAK_UPDATES)

# Each loader's fuzz target for FUZZ_SECONDS; inputs that break one are kept
# in build-fuzz/artifacts/ (copy them into tests/fuzz/<target>/regressions/).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := map wav texture
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS:%=keldorain_fuzz_%)
	@bash tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The real game under AddressSanitizer in a private X server for
# LEAK_SECONDS, then nothing may be left unreleased at teardown.
LEAK_SECONDS ?= 180
leakcheck: setup
	@bash tests/leak/leakcheck.sh $(LEAK_SECONDS)

assets: setup
	/usr/bin/python3 tools/make_assets.py
	/usr/bin/python3 tools/check_assets.py

# A picture of every scene of the real game, in build/screenshots/.
screenshots: build
	tools/screenshots.sh

clean:
	rm -rf build build-asan build-fuzz build-leak build-wasm build-web

# The Windows game, cross-built: build-windows/keldorain.exe, and beside it
# build-windows/KELDORAIN/, the program with its content, ready to zip.
.PHONY: windows
windows: setup
	@cmake -S . -B build-windows -DKELDORAIN_WINDOWS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=tools/mingw-toolchain.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build build-windows -j $(JOBS)

# The browser game, built with emscripten: build-web/ is the page and all it
# loads (index.html, .js, .wasm, .data), ready for any static web server.
web: setup
	@cmake --preset web -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset web -j $(JOBS)

# puppeteer-core for the browser tests, exactly as the lock file pins it. It
# drives the system's chromium, so no browser is downloaded.
$(WEB_TEST_MODULES): tests/web/package-lock.json | setup
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	@touch $@

# Benchmarks (not part of the tests): the logic on the fake, the whole frame,
# pacing, start-up and memory in a real window under Xvfb, and the browser
# game's page load in headless Chromium. About 2 minutes.
.PHONY: bench
bench: configure web $(WEB_TEST_MODULES)
	@cmake --build --preset $(PRESET) -j $(JOBS) --target bench_programs
	@bash bench/run_bench.sh build build-web
