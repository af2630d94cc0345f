# Everything starts here. `make run` and `make test` do all set-up on a fresh Debian 12 machine.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
WERROR := $(if $(CI),ON,OFF)
# ccache, where installed, makes rebuilds of other checkouts and build types cheap.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQAVO_WERROR=$(WERROR) $(LAUNCHER)
# Tests that need a display get a virtual one when none is there.
XVFB := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x800x24")
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

.PHONY: all deps configure build test test-default test-asan test-tsan test-android test-fuzz run bench fuzz format clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B build $(CMAKE_FLAGS)

build: configure
	cmake --build build -j $(JOBS)

# The quick runs before the sanitizer builds, so that a break shows early.
test: test-default test-fuzz test-asan test-tsan test-android
	@echo "All test runs passed."

test-default: build
	$(XVFB) ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B build-asan $(CMAKE_FLAGS) -DQAVO_SANITIZE=address -DQAVO_BUILD_DESKTOP=ON
	cmake --build build-asan -j $(JOBS) --target tests_unit tests_jvm e2e_host_tests
	$(ASAN_ENV) ctest --test-dir build-asan --output-on-failure -j $(JOBS) -L 'unit|jvm'
	$(ASAN_ENV) $(XVFB) ctest --test-dir build-asan --output-on-failure -j $(JOBS) -L asan_e2e

test-tsan: deps
	cmake -S . -B build-tsan $(CMAKE_FLAGS) -DQAVO_SANITIZE=thread -DQAVO_BUILD_DESKTOP=OFF
	cmake --build build-tsan -j $(JOBS) --target tests_tsan
	$(TSAN_ENV) ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L tsan

# The Android app's native library as the NDK builds it: clang with LLVM's libc++, warnings as
# errors, without GCC's libbacktrace (the NDK has none), the JDK's jni.h; it must compile and
# link without GTK, WebKitGTK, libcurl or the desktop host.
# A device build uses the NDK's toolchain file instead (docs/android.md).
NDK_LIKE := -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
            -DCMAKE_SHARED_LINKER_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DQAVO_WERROR=ON \
            -DQAVO_LIBBACKTRACE=
test-android: deps
	cmake -S . -B build-android $(CMAKE_FLAGS) -DQAVO_PLATFORM=android $(NDK_LIKE)
	cmake --build build-android -j $(JOBS)

# The host alone: its jars come with it, the tests and benchmarks are not needed to run it.
run: configure
	cmake --build build -j $(JOBS) --target qavo-host
	@bash scripts/run-host.sh

bench: build
	@bash scripts/run-benchmarks.sh

# The libFuzzer targets, with clang in their own build folder: `make fuzz` runs each for a while,
# `make test-fuzz` only briefly (its seeds and some thousands of inputs), so that the tests see a
# target that stops building or starting.
FUZZ_CONFIGURE := cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DQAVO_BUILD_FUZZ=ON \
  -DQAVO_BUILD_DESKTOP=OFF -DQAVO_BUILD_BENCH=OFF

test-fuzz: deps
	$(FUZZ_CONFIGURE)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	ctest --test-dir build-fuzz --output-on-failure -j $(JOBS) -L fuzz

fuzz: deps
	$(FUZZ_CONFIGURE)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	@bash scripts/run-fuzzers.sh build-fuzz $(or $(FUZZ_SECONDS),60)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-fuzz build-android
