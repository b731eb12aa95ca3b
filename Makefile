# The two commands of a fresh machine:
#   make run    builds the add-in, its texts and hostsim, and runs a host
#               session on the default model
#   make test   builds everything and runs the whole test suite
# and the builds at the add-in's real word size:
#   make test-i686   the whole suite on a 32-bit build, through qemu-i386
#   make windows     the Windows DLLs and host, checked and run under Wine
# and the fuzzing of the text that comes from outside:
#   make fuzz        the fuzz targets built with clang's libFuzzer, each run for
#                    FUZZ_SECONDS (60 by default)
# and the figures of README's performance section:
#   make bench       the placement benchmark and the memory of a large session (release)
PRESET ?= default
BUILD_DIR_default := build
BUILD_DIR_release := build-release
BUILD_DIR_linux-i686 := build-i686
BUILD_DIR := $(BUILD_DIR_$(PRESET))

.PHONY: all deps configure build run test test-i686 windows fuzz bench clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# What a session needs: the add-in, its texts beside it, and the host.
RUN_TARGETS := demo demo_text hostsim
run: configure
	@cmake --build --preset $(PRESET) --target $(RUN_TARGETS)
	$(BUILD_DIR)/bin/hostsim

test: build
	ctest --preset $(PRESET)

# Each target starts from its saved corpus (tests/fuzz/corpus/TARGET); what it
# finds new goes to build-fuzz/corpus/TARGET, a failing input to build-fuzz/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := name_entries host_names model_file
fuzz:
	@tools/install-deps fuzz
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_SANITIZE=OFF -DDEMO_FUZZ=ON >/dev/null
	@cmake --build build-fuzz --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t; \
	  build-fuzz/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/ build-fuzz/corpus/$$t tests/fuzz/corpus/$$t \
	    >build-fuzz/fuzz_$$t.log 2>&1 || { tail -60 build-fuzz/fuzz_$$t.log; exit 1; }; \
	  echo "$$t: $$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz_$$t.log)" \
	    "executions in $(FUZZ_SECONDS) s, no findings"; \
	done

test-i686:
	@tools/install-deps i686
	@cmake --preset linux-i686 >/dev/null
	@cmake --build --preset linux-i686
	@file -L build-i686/addin/libdemo.so | grep 'ELF 32-bit LSB shared object, Intel 80386'
	ctest --preset linux-i686

windows:
	@tools/windows-check

bench:
	@tools/install-deps bench
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	build-release/bin/placement_bench
	tools/bench-memory build-release

clean:
	rm -rf build build-release build-i686 build-mingw-i686 build-mingw-x86_64 build-fuzz
