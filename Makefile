# The two commands of the project:
#   make run    builds everything and opens the simulator (ARGS="..." are its options)
#   make test   builds everything and runs every test suite; non-zero on any failure
# Both install what is missing first (scripts/install-deps.sh).
#
# Helpers: make build | sanitize | sanitize-e2e | bench | fuzz | format | clean

SHELL := /bin/bash
MAKEFLAGS += --no-print-directory
.SHELLFLAGS := -eu -o pipefail -c

JOBS ?= $(shell nproc 2>/dev/null || echo 4)
ARGS ?=
SIMULATOR := ./build/zuna-shell

# Without a display (CI, a terminal over ssh) windows go to a virtual X server.
# The 24-bit screen matters: the web engine renders poorly at xvfb-run's 8-bit default.
ifeq ($(strip $(DISPLAY)$(WAYLAND_DISPLAY)),)
  WITH_DISPLAY := xvfb-run -a -s "-screen 0 1920x1080x24"
  XVFB_NOTE := make run: no display (DISPLAY and WAYLAND_DISPLAY are unset): the simulator runs under Xvfb, a virtual X server, so its window shows nowhere; set DISPLAY to see it.
else
  WITH_DISPLAY :=
endif

.PHONY: run test deps configure build sanitize-build sanitize sanitize-e2e bench fuzz format clean

run: build
	@if [[ -x $(SIMULATOR) ]]; then \
	    $(if $(WITH_DISPLAY),echo "$(XVFB_NOTE)";) \
	    $(WITH_DISPLAY) $(SIMULATOR) $(ARGS); \
	else \
	    echo "make run: the simulator ($(SIMULATOR)) is not there yet; everything else is built."; \
	    echo "make run: 'make test' runs the test suites."; \
	    exit 1; \
	fi

test: build
	$(WITH_DISPLAY) ctest --test-dir build --output-on-failure

deps:
	@./scripts/install-deps.sh

# Always through the preset, so that build/ has the preset's settings even when
# it was first configured by hand.
configure: deps
	@cmake --preset default >/dev/null

build: configure
	cmake --build build -j$(JOBS)

# Address + undefined-behaviour sanitizers (build-asan/): `sanitize` runs the
# headless suites and the desktop backends' unit tests, `sanitize-e2e` the
# end-to-end suites on the sanitized simulator. Leaks inside GLib, GTK and the
# web engine are suppressed by tests/sanitizers/lsan.supp.
sanitize-build: deps
	@cmake --preset sanitize >/dev/null
	cmake --build build-asan -j$(JOBS)

sanitize: sanitize-build
	ctest --preset sanitize

sanitize-e2e: sanitize-build
	$(WITH_DISPLAY) ctest --preset sanitize-e2e

# Figures against floors measured in the same run (scripts/run-bench.sh); the
# web view figures open windows, so without a display they run under Xvfb.
bench: build
	$(WITH_DISPLAY) ./scripts/run-bench.sh

# libFuzzer targets (clang, build-fuzz/), FUZZ_SECONDS each (default 600).
FUZZ_SECONDS ?= 600
fuzz: deps
	@./scripts/run-fuzz.sh $(FUZZ_SECONDS)

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

clean:
	rm -rf build build-asan
