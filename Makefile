# Thin wrapper around CMake: `make run` builds the program and starts it on
# the example data, `make test` builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUNDIR := $(BUILD)/run

.PHONY: all build run test bench install clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	rm -rf $(RUNDIR)
	mkdir -p $(RUNDIR)
	cp examples/morvask.txt examples/morvask.ctl $(RUNDIR)/
	cd $(RUNDIR) && ../morvask
	@echo
	@echo "Resultats:"
	@echo "  dades:      $(abspath $(RUNDIR))/morvask.dat"
	@echo "  descriptor: $(abspath $(RUNDIR))/morvask.ctl"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD) -DMORVASK_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target bench_morvask
	$(BUILD)/bench/bench_morvask

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
