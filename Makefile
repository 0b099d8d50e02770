# Thin wrapper around CMake: `make run` builds the program and starts it on
# the example data, `make test` builds and runs every test, `make plot` and
# `make netcdf` turn the results of the last `make run` into maps and a
# NetCDF file (DT: the time step answered to the program, in minutes).
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUNDIR := $(BUILD)/run
DT ?= 15
PROJ ?= latlon

.PHONY: all build run plot netcdf test bench install clean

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

plot:
	@test -f $(RUNDIR)/morvask.dat || { echo "make plot: no results in $(RUNDIR); run 'make run' first" >&2; exit 1; }
	tools/morvask-plot --dir $(RUNDIR) --dt $(DT) --proj $(PROJ)

netcdf: build
	@test -f $(RUNDIR)/morvask.dat || { echo "make netcdf: no results in $(RUNDIR); run 'make run' first" >&2; exit 1; }
	@test -x $(BUILD)/morvask-netcdf || { echo "make netcdf: morvask-netcdf was not built; install libnetcdf-dev" >&2; exit 1; }
	$(BUILD)/morvask-netcdf --ctl $(RUNDIR)/morvask.ctl --dt $(DT) $(RUNDIR)/morvask.nc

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
