# A newcomer's entry points: `make run` and `make test` set everything up first.
BUILD ?= build
# The unit and window tests again, built by clang with AddressSanitizer (its leak checker on;
# tests/lsan.supp lists the leaks that are Qt's) and UndefinedBehaviorSanitizer, and the fuzzer.
# Only the window's tests need the slow unwinder, which finds Qt's frames for the suppressions.
SANITIZE ?= build-sanitize
JOBS ?= 2
FUZZ_SECONDS ?= 600
# The web page's tree (make web), and where ICU compiled to WebAssembly is kept, built once.
WEB ?= build-web
ICU_WASM ?= $(HOME)/.cache/pestroslov/icu-wasm-72
# Where `make deb` leaves the Debian package.
DEB_OUT ?= build-deb
# fuzzer-no-link: coverage for the fuzzer in the code under test, not just the fuzz target.
SANITIZER_FLAGS = -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: all setup setup-build setup-check configure build sanitize-build run check test bench fuzz deb screenshot web clean

all: build

# Everything `make test`, `make web` and `make deb` take; `setup-build` only what building the
# tree with its tests and benchmarks takes (plain `make` and `make check`).
setup:
	@./scripts/setup.sh

setup-build:
	@./scripts/setup.sh --build

setup-check:
	@./scripts/setup.sh --check

# The tests and benchmarks are switched on at every configure, in case `make run` made the tree
# without them.
configure: setup-build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DPESTROSLOV_BENCH=ON

build: configure
	cmake --build $(BUILD) -j$(JOBS)

$(SANITIZE)/CMakeCache.txt: | setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPESTROSLOV_BENCH=OFF -DPESTROSLOV_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZER_FLAGS)"

sanitize-build: setup $(SANITIZE)/CMakeCache.txt
	cmake --build $(SANITIZE) -j$(JOBS)

# Only what building and running the window take: the test and packaging tools wait for
# `make check` and `make test`.
run:
	@./scripts/setup.sh --run
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBUILD_TESTING=OFF -DPESTROSLOV_BENCH=OFF
	cmake --build $(BUILD) -j$(JOBS) --target pestroslov
	$(BUILD)/src/window/pestroslov

# The quick loop: builds what the unit and window tests run (check_build, from the tests'
# labels in tests/CMakeLists.txt), and runs those (no sanitizers, fuzzing, X servers or
# package). A test executable left unbuilt fails it rather than being skipped.
check: setup-check configure
	cmake --build $(BUILD) -j$(JOBS) --target check_build
	@if ctest --test-dir $(BUILD) -N | grep -q '_NOT_BUILT'; then \
	  echo "check: a test's executable is not built:" >&2; \
	  ctest --test-dir $(BUILD) -N | grep '_NOT_BUILT' >&2; exit 1; fi
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) -L '^(unit|window)$$'

# The page's browser tests (CTest label web) join the desktop tree's once `make web` has built it.
test: setup build sanitize-build web
	cmake -S . -B $(BUILD) -DPESTROSLOV_WEB=ON -DPESTROSLOV_WEB_DIR=$(abspath $(WEB)) -DICU_WASM=$(ICU_WASM)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(SANITIZE) --output-on-failure -j$(JOBS) -L '^(unit|fuzz)$$'
	ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(SANITIZE) --output-on-failure -j$(JOBS) -L '^window$$'

fuzz: sanitize-build
	CORPUS=$(CURDIR)/fuzz-corpus fuzz/run.sh $(SANITIZE)/fuzz/composer_fuzz $(FUZZ_SECONDS)

bench: build web
	./bench/run.sh $(BUILD)
	node web/bench/page_bench.mjs $(WEB)/pestroslov.html
	PESTROSLOV_ENGINE=firefox node web/bench/page_bench.mjs $(WEB)/pestroslov.html
	PESTROSLOV_ENGINE=webkit tests/xvfb_run.sh node web/bench/page_bench.mjs $(WEB)/pestroslov.html

# The composer compiled to WebAssembly: $(WEB)/pestroslov.html (one file, the wasm inside)
# and $(WEB)/site/ (index.html, pestroslov.js, pestroslov.wasm) for a web host. ICU's own
# build (several minutes) happens once, into $(ICU_WASM).
# NODE_PATH: emcc's optimizer needs Debian's node modules.
web: setup
	ICU_WASM=$(ICU_WASM) JOBS=$(JOBS) ./scripts/icu-wasm.sh
	NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB) -DICU_WASM=$(ICU_WASM)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB) -j$(JOBS)

# The binary packages (pestroslov and pestroslov-cli), built by dpkg-buildpackage from a copy
# of this tree, then lintian on both through the .changes: not one tag, pedantic ones included
# (but spelling-error-in-binary, which reads machine code as words: see tests/deb_test.sh).
deb: setup
	JOBS=$(JOBS) ./scripts/build-deb.sh $(DEB_OUT)
	lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
	  --suppress-tags spelling-error-in-binary $(DEB_OUT)/pestroslov_*.changes

# desktop/screenshot.png anew (and its English twin), from the window on a private Xvfb.
screenshot: build
	./scripts/screenshot.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE) $(DEB_OUT) $(WEB)
