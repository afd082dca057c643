# Front door: everything real lives in CMake.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: Folvarix needs a graphical session; without one, run: xvfb-run $(BUILD)/folvarix"; \
	else \
	  $(BUILD)/folvarix; \
	fi

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/folvarix-bench
	@$(BUILD)/folvarix-replay --bench
	@bench/startup $(BUILD)

clean:
	rm -rf $(BUILD)
