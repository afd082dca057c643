# Front door: everything real lives in CMake.
BUILD ?= build
SAN_BUILD ?= build-san
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 3600

.PHONY: all deps configure build run package test test-normal test-sanitize sanitize-build fuzz \
  bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Without a display the game says so itself, and how to run it on a virtual screen.
run: build
	@$(BUILD)/folvarix

# The Debian package, built apart from $(BUILD) with only what it ships; the .deb lands in $(BUILD).
package: deps
	@scripts/make-package $(BUILD) $(JOBS)

# The normal suite with the package's checks, then the same suite under the sanitizers with the
# fuzzer and the leak checks.
test: test-normal
	@$(MAKE) --no-print-directory test-sanitize

test-normal: build package
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# AddressSanitizer, its leak checker and UndefinedBehaviorSanitizer; clang, for the fuzzer.
sanitize-build: deps
	@cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DFOLVARIX_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)

test-sanitize: sanitize-build
	@UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# A long fuzzing run (an hour unless FUZZ_SECONDS says otherwise); findings land in build-san/fuzz.
fuzz: sanitize-build
	@UBSAN_OPTIONS=print_stacktrace=1 tests/fuzz/fuzz-lauf $(SAN_BUILD)/folvarix-fuzz \
	  $(FUZZ_SECONDS) $(SAN_BUILD)/fuzz

bench: build
	@$(BUILD)/folvarix-bench
	@$(BUILD)/folvarix-replay --bench
	@bench/startup $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
