# make run   installs what is missing, builds and starts Quorvane
# make test  the same, then runs every test (window tests under Xvfb)
# make bench runs the download benchmark (not part of make test)
# make bench-window measures the main window: frame cost, start, memory, frames and CPU shown and hidden
#
# SANITIZE=address,undefined or SANITIZE=thread builds into its own folder with those sanitizers.

SANITIZE ?=
BUILD_TYPE ?= RelWithDebInfo
comma := ,
ifeq ($(SANITIZE),)
  BUILD_DIR ?= build/release
else
  BUILD_DIR ?= build/$(subst $(comma),-,$(SANITIZE))
  BUILD_TYPE := Debug
endif
JOBS ?= $(shell nproc)
CTEST_ARGS ?=
ARGS ?=

.PHONY: all deps configure build run test bench bench-window fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQVN_SANITIZE=$(SANITIZE) -DQVN_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/quorvane $(ARGS)

test: build
	@scripts/run-tests $(BUILD_DIR) $(JOBS) $(CTEST_ARGS)

bench: deps
	@scripts/run-bench

bench-window: deps
	@scripts/run-window-bench

fuzz: deps
	@scripts/run-fuzz

clean:
	rm -rf build
