# The two commands of a fresh machine:
#   make run    builds everything and runs a host session on the default model
#   make test   builds everything and runs the whole test suite
PRESET ?= default
BUILD_DIR := $(if $(filter release,$(PRESET)),build-release,build)

.PHONY: all deps configure build run test clean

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

clean:
	rm -rf build build-release
