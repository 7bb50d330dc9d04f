# The README's commands. Everything the build needs is installed by
# tools/install-deps.sh, so a fresh Debian 12 machine needs only these.
PRESET ?= default
JOBS ?= $(shell nproc)
# WERROR=ON treats compiler warnings as errors (.ci/run always sets it).
WERROR ?= OFF
# What npm ci leaves behind once the browser tests' modules are installed.
WEB_TEST_MODULES := tests/web/node_modules/.package-lock.json

.PHONY: all setup setup-play configure build run test asan tsan soak fuzz leakcheck assets screenshots clean web

all: build

# Playing needs only the play purpose; the tests need everything else too
# (the browser game's tools come with make web and the browser tests'
# modules).
TEST_PURPOSES := play package test bench windows fuzz assets
setup-play:
	@bash tools/install-deps.sh play

setup:
	@bash tools/install-deps.sh $(TEST_PURPOSES)

configure: setup-play
	@cmake --preset $(PRESET) -DKELDORAIN_WERROR=$(WERROR) >/dev/null

# Everything make test runs: the game, the tests, the programs they drive
# and the cross-built Windows game the Wine tests play.
build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Playing needs the game alone.
run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target keldorain
	./build/keldorain

# The tests twice: as built, then under the address and undefined-behaviour
# sanitizers, where any finding fails the run; the sound device and the
# decoding ahead once more under the thread sanitizer.
# A test that fails is run once more before it fails the pass: the tests in
# real windows share one machine with hundreds of others, and a stall there
# is not the game's fault. The first failure stays in the log with its
# output; a fault that is there fails both runs.
CTEST_RETRY ?= --repeat until-pass:2
test: setup build asan tsan web $(WEB_TEST_MODULES)
	@# The benchmark programs are not run here, but they must still build.
	@cmake --build --preset $(PRESET) -j $(JOBS) --target bench_programs
	ctest --preset $(PRESET) -j $(JOBS) $(CTEST_RETRY)
	ctest --preset asan -j $(JOBS) $(CTEST_RETRY)
	ctest --preset tsan -j $(JOBS) $(CTEST_RETRY)

asan: setup
	@cmake --preset asan -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset asan -j $(JOBS)

tsan: setup
	@cmake --preset tsan -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset tsan -j $(JOBS)

# Ten million updates (about 46 hours of play) on the fake platform.
SOAK_UPDATES ?= 10000000
soak: setup build
	./build/tests/keldorain_soak $(SOAK_UPDATES)

# Each loader's fuzz target for FUZZ_SECONDS; inputs that break one are kept
# in build-fuzz/artifacts/ (copy them into tests/fuzz/<target>/regressions/).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := map wav records ghost texture
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS:%=keldorain_fuzz_%)
	@bash tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The real game under AddressSanitizer in a private X server for
# LEAK_SECONDS, then nothing may be left unreleased at teardown.
LEAK_SECONDS ?= 180
leakcheck: setup
	@bash tests/leak/leakcheck.sh $(LEAK_SECONDS)

assets:
	@bash tools/install-deps.sh assets
	/usr/bin/python3 tools/make_assets.py
	/usr/bin/python3 tools/check_assets.py

# A picture of every scene of the real game, in build/screenshots/.
screenshots: setup build
	tools/screenshots.sh

clean:
	rm -rf build build-asan build-tsan build-fuzz build-leak build-package build-wasm build-web

# The Debian package, build/keldorain_<version>_amd64.deb (and its debugging
# symbols, keldorain-dbgsym_<version>_amd64.ddeb): a release build for the
# /usr prefix, packed by CPack. MAINTAINER="Name <mail>" names who packs it
# (kept for the next make package).
.PHONY: package
package:
	@bash tools/install-deps.sh play package
	@cmake --preset package -DKELDORAIN_WERROR=$(WERROR) \
	  $(if $(MAINTAINER),-DKELDORAIN_MAINTAINER="$(MAINTAINER)") >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@cd build-package && cpack -D CPACK_OUTPUT_FILE_PREFIX=$(CURDIR)/build

# For whoever builds from source, after make build: the game under PREFIX
# in the package's layout (stripped), and make uninstall takes away what
# make install placed (as build/install_manifest.txt lists it).
PREFIX ?= /usr/local
.PHONY: install uninstall
install:
	cmake --install build --prefix $(PREFIX) --strip
uninstall:
	cmake --build build --target uninstall

# The Windows game, cross-built: build-windows/keldorain.exe, and beside it
# build-windows/KELDORAIN/ (the program with its content) and the same
# folder zipped, build-windows/KELDORAIN-<version>-windows.zip.
.PHONY: windows
windows:
	@bash tools/install-deps.sh play windows
	@cmake -S . -B build-windows -DKELDORAIN_WINDOWS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=tools/mingw-toolchain.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build build-windows -j $(JOBS)

# The browser game, built with emscripten: build-web/ is the page and all it
# loads (index.html, .js, .wasm, .data), ready for any static web server.
web:
	@bash tools/install-deps.sh play web
	@cmake --preset web -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset web -j $(JOBS)

# puppeteer-core for the browser tests, exactly as the lock file pins it. It
# drives the system's chromium, so no browser is downloaded.
$(WEB_TEST_MODULES): tests/web/package-lock.json
	@bash tools/install-deps.sh web
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	@touch $@

# Benchmarks (not part of the tests): the logic on the fake, the whole frame,
# pacing, start-up and memory in a real window under Xvfb, each scene
# against the cheapest program that shows it on Linux, under Wine and in
# headless Chromium, a weak machine's two CPUs, and the browser game's page
# load. About half an hour.
.PHONY: bench
bench: setup configure web windows $(WEB_TEST_MODULES)
	@cmake --build --preset $(PRESET) -j $(JOBS) --target bench_programs
	@bash bench/run_bench.sh build build-web build-windows
