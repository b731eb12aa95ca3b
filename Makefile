# The two commands of a fresh machine:
#   make run    builds everything and runs a host session on the default model
#   make test   builds everything and runs the whole test suite
# and the builds at the add-in's real word size:
#   make test-i686   the whole suite on a 32-bit build, through qemu-i386
#   make windows     the Windows DLLs and host, checked and run under Wine
PRESET ?= default
BUILD_DIR_default := build
BUILD_DIR_release := build-release
BUILD_DIR_linux-i686 := build-i686
BUILD_DIR := $(BUILD_DIR_$(PRESET))

.PHONY: all deps configure build run test test-i686 windows clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	$(BUILD_DIR)/bin/hostsim

test: build
	ctest --preset $(PRESET)

test-i686:
	@tools/install-deps i686
	@cmake --preset linux-i686 >/dev/null
	@cmake --build --preset linux-i686
	@file -L build-i686/addin/libdemo.so | grep 'ELF 32-bit LSB shared object, Intel 80386'
	ctest --preset linux-i686

windows:
	@tools/windows-check

clean:
	rm -rf build build-release build-i686 build-mingw-i686 build-mingw-x86_64
