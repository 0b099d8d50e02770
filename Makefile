# Thin wrapper around CMake: `make run` builds the program and starts it on
# the example data in a folder of its own, `make test` builds and runs every
# test, `make plot` and `make netcdf` turn the results of the latest run (or
# of RUN=FOLDER) into maps and a NetCDF file. `make web` builds the
# program for WebAssembly (build-web/morvask.js, for node) and the page
# that runs it in a browser (build-web/index.html).
#
# Each first installs the Debian packages it needs and lacks
# (tools/dependencies); NODEPS=1 skips that.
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

.PHONY: all build configure run plot netcdf test web bench install clean

all: build

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every run gets its own folder, build/runs/DATE-TIME, and build/run points
# to the latest that started, so that a new run never deletes the maps of
# an earlier one (tools/executa).
run:
	$(call dependencies,run)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target morvask morvask-temps
	@tools/executa $(BUILD)

# A run that was cancelled or is still going is named as such, with the
# latest run that ended.
comprova = $(BUILD)/morvask-temps --as "make $(1)" --check $(RUNS) $(RUN)

plot:
	$(call dependencies,plot)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target morvask-temps
	@$(call comprova,plot)
	MORVASK_EINES="$(abspath $(BUILD))" tools/morvask-plot --dir $(RUN) --proj $(PROJ) $(eines_opcions)

netcdf:
	$(call dependencies,netcdf)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	@cmake --build $(BUILD) --target help | grep morvask-netcdf >/dev/null || \
	    { echo "make netcdf: morvask-netcdf is not built without the NetCDF library; install libnetcdf-dev" >&2; exit 1; }
	cmake --build $(BUILD) -j $(JOBS) --target morvask-netcdf morvask-temps
	@$(call comprova,netcdf)
	$(BUILD)/morvask-netcdf --ctl $(RUN)/morvask.ctl $(eines_opcions) $(RUN)/morvask.nc

test:
	$(call dependencies,test)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Debian's emscripten finds its optimiser's node modules through NODE_PATH.
web:
	$(call dependencies,web)
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS) --target morvask morvask-directe morvask-web morvask-opcions
	web/construir build-web

bench:
	cmake -S . -B $(BUILD) -DMORVASK_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target bench_morvask
	$(BUILD)/bench/bench_morvask

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
