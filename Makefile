# make run   installs what is missing, builds and starts Pellomir
# make test  installs what is missing, builds and runs every test
# make bench builds and runs the benchmarks: store, list refill, commands, start-up,
#            memory, PDF and exports
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/pellomir

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target pellomir-bench
	./$(BUILD)/bench/pellomir-bench-store
	./$(BUILD)/bench/pellomir-bench-window
	./$(BUILD)/bench/pellomir-bench-pdf
	./$(BUILD)/bench/pellomir-bench-exports

clean:
	rm -rf $(BUILD)
