# Entry point for people: set-up, build, tests and the demo. See README.md.
BUILD_DIR ?= build
DEPS_DIR ?= /opt/uninst-deps
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all setup configure build test bench demo clean

all: build

setup:
	UNINST_DEPS_DIR=$(DEPS_DIR) ./tools/setup.sh

configure:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DUNINST_DEPS_DIR=$(DEPS_DIR) $(CMAKE_ARGS)

build: setup configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The removal of a generated tree (the delete-all step and a whole engine run against a plain recursive
# deletion) and the first window of the installed uninstaller against a bare two-process program, in the
# tests' private network with the local test service answering. BENCH_CPUS=<cpu list> runs all of it (the
# programs, the Wine server, the X server) on those processors only.
bench: build
	$(if $(BENCH_CPUS),taskset -c $(BENCH_CPUS)) unshare -n tests/harness/private-net tests/service/with-service 18080 $(BUILD_DIR)/bench-journal.jsonl \
	  env UNINST_BIN_DIR=$(BUILD_DIR)/bin UNINST_BENCH_EARLIER=$(BENCH_EARLIER) \
	  tests/harness/wine-run $(BUILD_DIR)/bin/uninst_bench.exe $(BENCH_PART)

# SILENT=1: the silent uninstall from an authorised caller instead of the screens.
demo: build
	SILENT=$(SILENT) ./tools/demo.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
