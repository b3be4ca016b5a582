# make run   installs what is missing, builds and starts Pellomir
# make test  installs what is missing, builds and runs every test
# make bench builds and runs the benchmarks: store, list refill, commands, start-up,
#            memory, PDF and exports
# make test-unprivileged runs every test again as uid 65534 on a copy of the
#                        build (when run as root)
# make sanitize builds in a second folder with AddressSanitizer and
#               UndefinedBehaviorSanitizer and runs every test there
# WERROR=ON  makes every compiler warning an error (CI sets it)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
WERROR ?= OFF
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all

.PHONY: deps configure build run test test-unprivileged bench sanitize clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMIR_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/pellomir

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-unprivileged: build
	bash scripts/test-unprivileged $(BUILD) $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target pellomir-bench
	./$(BUILD)/bench/pellomir-bench-store
	./$(BUILD)/bench/pellomir-bench-window
	./$(BUILD)/bench/pellomir-bench-pdf
	./$(BUILD)/bench/pellomir-bench-print
	./$(BUILD)/bench/pellomir-bench-exports

# Any report fails its test: the sanitizers abort instead of going on.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPELLOMIR_WERROR=$(WERROR) \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
