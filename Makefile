# Front door: everything real lives in CMake.
BUILD ?= build
# The Windows program's build tree; what players get lands in $(BUILD)/windows.
WIN_BUILD ?= $(BUILD)-windows
# The browser version's build tree; what is served lands in $(BUILD)/web.
WEB_BUILD ?= $(BUILD)-web
SAN_BUILD ?= build-san
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 3600
# Architectures to cross-build the package for in make test (as root), e.g. CROSS="armhf s390x".
CROSS ?=

.PHONY: all deps configure build run package windows web web-run test test-normal test-sanitize \
  sanitize-build fuzz test-cross bench clean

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

# The Windows program, cross-built with MinGW-w64: $(BUILD)/windows gets folvarix.exe, a zip for
# players and an installer; the engine's tests for Windows are built beside them.
windows: deps
	@cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DFOLVARIX_AUSGABE=$(abspath $(BUILD))/windows >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)

# The browser version, built with Debian's Emscripten: $(BUILD)/web gets the page, its script and
# the game in WebAssembly; the engine's tests for Node are built beside them.
web: deps
	@cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DFOLVARIX_AUSGABE=$(abspath $(BUILD))/web >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

# The page served on this machine alone, at the address it prints, until interrupted.
WEB_PORT ?= 8765
web-run: web
	@echo "Folvarix: http://127.0.0.1:$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(BUILD)/web

# The normal suite with the package's checks, then the same suite under the sanitizers with the
# fuzzer and the leak checks, then the cross builds that CROSS asks for.
test: test-normal
	@$(MAKE) --no-print-directory test-sanitize
ifneq ($(strip $(CROSS)),)
	@$(MAKE) --no-print-directory test-cross
endif

# The Windows program's tests run under Wine (its package checks are in the normal suite), the
# browser version's under Node.
test-normal: build package windows web
	@status=0; \
	ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS) || status=1; \
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS) || status=1; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || status=1; \
	exit $$status

# The package cross-built for each architecture in CROSS, its tests run under qemu-user, lintian,
# and the game's picture under the emulator against this machine's (scripts/build-for); each
# architecture's .deb lands in $(BUILD)/ARCH. The source package is make package's, made if missing.
test-cross: deps
	@version=$$(dpkg-parsechangelog -S Version); \
	[ -f $(BUILD)/folvarix_$$version.dsc ] || scripts/make-package $(BUILD) $(JOBS) || exit 1; \
	for arch in $(CROSS); do \
	  mkdir -p $(BUILD)/$$arch && scripts/build-for --dsc $(BUILD)/folvarix_$$version.dsc \
	    --picture $(BUILD)/folvarix_$${version}_$$(dpkg --print-architecture).deb \
	    $$arch $(BUILD)/$$arch $(JOBS) || exit 1; \
	done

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
	rm -rf $(BUILD) $(SAN_BUILD) $(WIN_BUILD) $(WEB_BUILD)
