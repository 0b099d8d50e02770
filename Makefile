# Thin wrapper around CMake: `make run` builds the program and starts it on
# the example data in a folder of its own, `make test` builds and runs every
# test, `make plot` and `make netcdf` turn the results of the latest run (or
# of RUN=FOLDER) into maps and a NetCDF file. `make web` builds the
# program for WebAssembly (build-web/morvask.js, for node) and the page
# that runs it in a browser (build-web/index.html). `make deb` builds the
# Debian package, build/morvask_VERSION_ARCH.deb (docs/packaging.md).
#
# Each first installs the Debian packages it needs and lacks
# (scripts/dependencies); NODEPS=1 skips that.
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

# Every value handed to a shell goes as one word, whatever it holds (a
# space, a quote, a ;); CMAKE_FLAGS alone is a list of words.
q = '$(subst ','\'',$(1))'
dependencies = $(if $(filter 1,$(NODEPS)),@echo "NODEPS=1: not checking the Debian packages",scripts/dependencies $(1))
eines_opcions = $(if $(DT),--dt $(call q,$(DT))) $(if $(START),--start $(call q,$(START)))

.PHONY: all build configure run plot netcdf test web bench install deb clean
.PHONY: diag

all: build

configure:
	cmake -S . -B $(call q,$(BUILD)) $(CMAKE_FLAGS)

build: configure
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS))

# Every run gets its own folder, build/runs/DATE-TIME, and build/run points
# to the latest that started, so that a new run never deletes the maps of
# an earlier one (scripts/executa).
run:
	$(call dependencies,run)
	cmake -S . -B $(call q,$(BUILD)) $(CMAKE_FLAGS)
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS)) --target morvask morvask-temps morvask-plot
	@scripts/executa $(call q,$(BUILD))

# A run that was cancelled or is still going is named as such, with the
# latest run that ended.
comprova = $(call q,$(BUILD)/morvask-temps) --as "make $(1)" --check $(call q,$(RUNS)) $(call q,$(RUN))

plot:
	$(call dependencies,plot)
	cmake -S . -B $(call q,$(BUILD)) $(CMAKE_FLAGS)
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS)) --target morvask-temps morvask-plot morvask-diag
	@$(call comprova,plot)
	$(call q,$(BUILD)/morvask-diag) $(call q,$(RUN))
	$(call q,$(BUILD)/morvask-plot) --dir $(call q,$(RUN)) --proj $(call q,$(PROJ)) $(eines_opcions)

# The diagnostics of every time level of the run, RUN/diagnostics.csv
# (docs/diagnostics.md); `make plot` writes them too.
diag:
	$(call dependencies,run)
	cmake -S . -B $(call q,$(BUILD)) $(CMAKE_FLAGS)
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS)) --target morvask-temps morvask-diag
	@$(call comprova,diag)
	$(call q,$(BUILD)/morvask-diag) $(call q,$(RUN))

netcdf:
	$(call dependencies,netcdf)
	cmake -S . -B $(call q,$(BUILD)) $(CMAKE_FLAGS)
	@cmake --build $(call q,$(BUILD)) --target help | grep morvask-netcdf >/dev/null || \
	    { echo "make netcdf: morvask-netcdf is not built without the NetCDF library; install libnetcdf-dev" >&2; exit 1; }
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS)) --target morvask-netcdf morvask-temps
	@$(call comprova,netcdf)
	$(call q,$(BUILD)/morvask-netcdf) --ctl $(call q,$(RUN)/morvask.ctl) $(eines_opcions) $(call q,$(RUN)/morvask.nc)

test:
	$(call dependencies,test)
	cmake -S . -B $(call q,$(BUILD)) $(CMAKE_FLAGS)
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS))
	ctest --test-dir $(call q,$(BUILD)) --output-on-failure -j $(call q,$(JOBS))

# Debian's emscripten finds its optimiser's node modules through NODE_PATH.
web:
	$(call dependencies,web)
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(call q,$(JOBS)) --target morvask morvask-directe morvask-web morvask-opcions
	web/construir build-web

# Every picture in docs/images drawn again by the tools as they are now
# (scripts/imatges-docs); the test Imatges.DocsSonLesQueDibuixenLesEines
# fails when one is stale.
.PHONY: docs-images
docs-images:
	$(call dependencies,test)
	cmake -S . -B $(call q,$(BUILD)) $(CMAKE_FLAGS)
	@cmake --build $(call q,$(BUILD)) --target help | grep morvask-import >/dev/null || \
	    { echo "make docs-images: morvask-import is not built without the NetCDF library; install libnetcdf-dev" >&2; exit 1; }
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS)) --target morvask morvask-temps morvask-import morvask-experiment morvask-diag
	scripts/imatges-docs --build $(call q,$(BUILD))

bench:
	cmake -S . -B $(call q,$(BUILD)) -DMORVASK_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(call q,$(BUILD)) -j $(call q,$(JOBS)) --target bench_morvask
	$(call q,$(BUILD)/bench/bench_morvask)

install: build
	cmake --install $(call q,$(BUILD))

# The package's own build in $(BUILD)/deb: Release for /usr, without the
# tests, the benchmarks or any path of this source tree, with Debian's
# hardening flags; CPack packs what `cmake --install` installs there
# (cmake/paquet.cmake) and the package goes beside it in $(BUILD). Its
# changelog is dated by the latest commit, not by the build.
DEB := $(BUILD)/deb
senyals = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb:
	$(call dependencies,deb)
	cmake -S . -B $(call q,$(DEB)) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DMORVASK_TESTS=OFF -DMORVASK_BENCH=OFF -DMORVASK_CAMINS_FONTS=OFF \
	    -DCMAKE_CXX_FLAGS="$$($(senyals) CPPFLAGS) $$($(senyals) CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(senyals) LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(call q,$(DEB)) -j $(call q,$(JOBS))
	rm -f $(call q,$(DEB))/*.deb
	data=$$(git log -1 --format=%ct 2>/dev/null || true); \
	    if [ -n "$${SOURCE_DATE_EPOCH:-$$data}" ]; then export SOURCE_DATE_EPOCH="$${SOURCE_DATE_EPOCH:-$$data}"; fi; \
	    cd $(call q,$(DEB)) && cpack
	mv $(call q,$(DEB))/*.deb $(call q,$(BUILD))/

clean:
	rm -rf $(call q,$(BUILD))
