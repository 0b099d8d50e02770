# Thin wrapper around CMake: `make run` builds the program and starts it on
# the example data in a folder of its own, `make test` builds and runs every
# test, `make plot` and `make netcdf` turn the results of the latest run (or
# of RUN=FOLDER) into maps and a NetCDF file.
#
# `make run` and `make test` first install the Debian packages they need
# and lack (tools/dependencies); NODEPS=1 skips that.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUNS := $(BUILD)/runs
LATEST := $(BUILD)/run
RUN ?= $(LATEST)
# Optional: the run records its own time step and start (morvask.run).
DT ?=
START ?=
PROJ ?= latlon
NODEPS ?=

dependencies = $(if $(filter 1,$(NODEPS)),@echo "NODEPS=1: not checking the Debian packages",tools/dependencies $(1))
eines_opcions = $(if $(DT),--dt $(DT)) $(if $(START),--start $(START))

.PHONY: all build configure run plot netcdf test bench install clean

all: build

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every run gets its own folder, build/runs/DATE-TIME, and build/run points
# to the latest, so that a new run never deletes the maps of an earlier one.
run:
	$(call dependencies,run)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target morvask morvask-temps
	@set -e; \
	ara=$$(date +%Y%m%d-%H%M%S); nom=$$ara; n=1; \
	while [ -e "$(RUNS)/$$nom" ]; do n=$$((n + 1)); nom=$$ara-$$n; done; \
	mkdir -p "$(RUNS)/$$nom"; \
	cp examples/morvask.txt examples/morvask.ctl "$(RUNS)/$$nom/"; \
	if [ -d "$(LATEST)" ] && [ ! -L "$(LATEST)" ]; then \
	    mv "$(LATEST)" "$(RUNS)/$$ara-anterior"; \
	    echo "The earlier run in $(LATEST) is now in $(RUNS)/$$ara-anterior"; \
	fi; \
	ln -sfn "runs/$$nom" "$(LATEST)"; \
	estat=0; (cd "$(RUNS)/$$nom" && "$(abspath $(BUILD))/morvask") || estat=$$?; \
	MORVASK_EINES="$(abspath $(BUILD))" tools/morvask-plot --dir "$(RUNS)/$$nom" --descriptor >/dev/null || true; \
	echo; \
	echo "Resultats ($(LATEST) -> runs/$$nom):"; \
	echo "  dades:      $(abspath $(RUNS))/$$nom/morvask.dat"; \
	echo "  descriptor: $(abspath $(RUNS))/$$nom/morvask.ctl"; \
	echo "  GrADS:      $(abspath $(RUNS))/$$nom/morvask-temps.ctl"; \
	exit $$estat

plot:
	@test -f $(RUN)/morvask.dat || { echo "make plot: no results in $(RUN); run 'make run' first" >&2; exit 1; }
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target morvask-temps
	MORVASK_EINES="$(abspath $(BUILD))" tools/morvask-plot --dir $(RUN) --proj $(PROJ) $(eines_opcions)

netcdf: configure
	@test -f $(RUN)/morvask.dat || { echo "make netcdf: no results in $(RUN); run 'make run' first" >&2; exit 1; }
	@cmake --build $(BUILD) --target help | grep morvask-netcdf >/dev/null || \
	    { echo "make netcdf: morvask-netcdf is not built without the NetCDF library; install libnetcdf-dev" >&2; exit 1; }
	cmake --build $(BUILD) -j $(JOBS) --target morvask-netcdf
	$(BUILD)/morvask-netcdf --ctl $(RUN)/morvask.ctl $(eines_opcions) $(RUN)/morvask.nc

test:
	$(call dependencies,test)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD) -DMORVASK_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target bench_morvask
	$(BUILD)/bench/bench_morvask

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
