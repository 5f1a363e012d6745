# Tarvona: `make run` plays the game, `make test` runs every test.
# Both install what is missing first (scripts/install-deps), then build with CMake + Ninja.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); \
	fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	TARVONA_ADS_SIMULATE=$${TARVONA_ADS_SIMULATE:-true} scripts/run-with-server $(BUILD) $(ARGS)

test: build
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

bench: build
	$(BUILD)/bench/tarvona_bench

clean:
	rm -rf $(BUILD)
