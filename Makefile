# Every target installs what is missing first, so a fresh Debian 12 machine needs nothing else.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 15
# The tests wait on files, child processes and threads for a tenth of their time: one more test
# than there are jobs keeps every core busy.
TEST_JOBS ?= $(shell echo $$(($(JOBS) + 1)))
PREFIX ?= /usr/local
DEB_BUILD ?= build-deb

# The run-control tests that exercise threads, for the thread sanitizer, and the test programs
# that hold them: its build compiles only those. scripts/check-threaded-tests.sh fails the tier
# when a pattern finds no test, e.g. one whose program is missing from the list.
THREADED_TESTS = StatusText|RunRequest|LongUse\.Abort|LongUse\.Choosing|DestinationFaults|VideoChanges|CompareFrames|SeekKeyFrames|EarlyEnd|VideoChoice|CommandLine\.AnInterrupt|Batch|CompareVersions|CommandLineCompare|CommandLineConform|^Phases\.|ScanDriver
THREADED_PROGRAMS = report_tests controller_tests reliability_tests scan_tests scan_driver_tests cli_tests

# The tests drive real widgets on Qt's offscreen platform; `make run` opens a real window.
unit test-asan test-tsan: export QT_QPA_PLATFORM ?= offscreen

.PHONY: deps configure build unit test-matrix test test-tiers build-asan test-asan build-tsan test-tsan build-fuzz fuzz-smoke run bench screenshot install deb deb-check clean

deps:
	@scripts/install-deps.sh

# Line tables alone, as in the sanitizer builds: a backtrace keeps its files and lines, and a
# third of the compiling goes. BUILD_TYPE=Debug gives a debugger everything.
configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
	  $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The tests as a user's build runs them.
unit: build
	@cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) -LE matrix

# The whole matrix of burnt-in timecode windows: how often the start label is read right, a
# measurement of the reader as the shot detector's development set is of the detector, so it
# runs with `make bench` (`make unit` runs a slice of it); some minutes on two cores.
test-matrix: export QT_QPA_PLATFORM ?= offscreen
test-matrix: build
	@cd $(BUILD) && ctest --output-on-failure -L matrix

# Everything: the tests, again under the address and undefined-behaviour sanitizers, the
# threaded ones under the thread sanitizer, a short run of every fuzz target, and the package.
TEST_TIERS = unit test-asan test-tsan fuzz-smoke deb-check
test: $(TEST_TIERS)
	@echo "All tests passed."

# The tiers of `make test` in order, for CI to time one by one.
test-tiers:
	@echo $(TEST_TIERS)

# The sanitizer builds: -Og, as the sanitizers' checks do not need the optimiser and GCC takes
# three times as long to instrument -O2 code; line tables alone, all a report's stack needs.
SANITIZER_BUILD = -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG" \
  -DKESTRIN_BUILD_BENCH=OFF

# Each tier's build on its own target, so that CI can time the compiling apart from the tests.
build-asan: deps
	@cmake -S . -B build-asan -G Ninja $(SANITIZER_BUILD) -DKESTRIN_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j $(JOBS)

test-asan: build-asan
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan.supp" \
	  ctest --output-on-failure -j $(TEST_JOBS) -LE matrix

build-tsan: deps
	@cmake -S . -B build-tsan -G Ninja $(SANITIZER_BUILD) -DKESTRIN_SANITIZE=thread -DKESTRIN_BUILD_WINDOW=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target $(THREADED_PROGRAMS)

test-tsan: build-tsan
	@scripts/check-threaded-tests.sh build-tsan '$(THREADED_TESTS)'
	@cd build-tsan && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1" \
	  ctest --output-on-failure -j $(TEST_JOBS) -R '$(THREADED_TESTS)'

build-fuzz: deps
	@fuzz/run.sh --build-only build-fuzz $(JOBS)

fuzz-smoke: build-fuzz
	@fuzz/run.sh $(FUZZ_SECONDS) build-fuzz $(JOBS)

run: build
	@$(BUILD)/src/window/kestrin

bench: build
	@bench/run.sh $(BUILD)
	@$(MAKE) -s test-matrix

screenshot: build
	@scripts/screenshot.sh $(BUILD)

# Builds for PREFIX and installs there; DESTDIR stages the installation elsewhere.
install: override CMAKE_FLAGS += -DCMAKE_INSTALL_PREFIX=$(PREFIX)
install: build
	@cmake --install $(BUILD)

# The Debian package, built for /usr with Debian's own compiler and linker flags. Its programs
# are stripped (CPACK_STRIP_FILES), so the debug data those flags ask for would be compiled only
# to be thrown away, a third of the compiling: -g0 drops it and changes no instruction.
deb: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
deb: deps
	@cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DKESTRIN_BUILD_TESTS=OFF -DKESTRIN_BUILD_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS) -g0" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" \
	  "-DCMAKE_MODULE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@cd $(DEB_BUILD) && cpack -G DEB

# The package unpacked and checked as an installation is, its dependencies, and lintian.
deb-check: deb
	@tests/install/check_deb.sh $(DEB_BUILD)

clean:
	@rm -rf $(BUILD) build-asan build-tsan build-fuzz $(DEB_BUILD)
