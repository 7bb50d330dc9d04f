# The README's commands. Everything the build needs is installed by
# tools/install-deps.sh, so a fresh Debian 12 machine needs only these.
PRESET ?= default
JOBS ?= $(shell nproc)
# CI treats warnings as errors.
WERROR := $(if $(CI),ON,OFF)

.PHONY: all setup configure build run test assets clean

all: build

setup:
	@bash tools/install-deps.sh

configure: setup
	@cmake --preset $(PRESET) -DKELDORAIN_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/keldorain

test: build
	ctest --preset $(PRESET) -j $(JOBS)

assets: setup
	/usr/bin/python3 tools/make_assets.py
	/usr/bin/python3 tools/check_assets.py

clean:
	rm -rf build

# The Windows game, cross-built: build-windows/keldorain.exe, and beside it
# build-windows/KELDORAIN/, the program with its content, ready to zip.
.PHONY: windows
windows: setup
	@cmake -S . -B build-windows -DKELDORAIN_WINDOWS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=tools/mingw-toolchain.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKELDORAIN_WERROR=$(WERROR) >/dev/null
	@cmake --build build-windows -j $(JOBS)

# Benchmarks (not part of the tests): the logic on the fake, the whole frame,
# pacing, start-up and memory in a real window under Xvfb. About 2 minutes.
.PHONY: bench
bench: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target bench_programs
	@bash bench/run_bench.sh build
