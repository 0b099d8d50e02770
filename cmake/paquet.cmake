# The documents beside the program, and the Debian package: `make deb`
# configures a Release build for /usr and runs CPack's DEB generator, which
# packs what `cmake --install` installs (docs/packaging.md).

# README.md links docs/*.md and docs/images/, and each page links images/:
# the same tree under share/doc/morvask keeps every link.
set(MORVASK_DOCUMENTS share/doc/morvask)
install(FILES README.md DESTINATION ${MORVASK_DOCUMENTS})
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md)
  install(FILES CHANGELOG.md DESTINATION ${MORVASK_DOCUMENTS})
endif()
file(GLOB morvask_pagines CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.md)
install(FILES ${morvask_pagines} DESTINATION ${MORVASK_DOCUMENTS}/docs)
install(DIRECTORY docs/images DESTINATION ${MORVASK_DOCUMENTS}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvask)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# morvask_VERSION_ARCH.deb, the architecture from dpkg.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(MORVASK_MANTENIDOR "The morvask developers <morvask@users.noreply.example.org>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVASK_MANTENIDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "barotropic forecast of 500 hPa heights")
# Debian's long description: lines under 80 columns, an empty line between
# paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
morvask steps a gridded analysis of the 500 hPa geopotential height forward
in time with the barotropic vorticity equation, and writes every time level
as a data file with a descriptor that GrADS reads.

Besides the program, which asks for the settings of a run in a short
dialogue, the package holds its companion tools: morvask-plot draws maps
and animations of a run through GrADS, morvask-netcdf writes a run as a
NetCDF file, morvask-import makes the program's input from a GRIB or NetCDF
analysis, morvask-experiment runs several forecasts side by side and scores
them, and morvask-temps names the time of each level. An example analysis
and a descriptor template are in /usr/share/morvask.
]])
# The libraries the binaries link come from dpkg-shlibdeps; the tools that
# draw and convert the results are only needed for those steps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "grads, imagemagick, gifsicle, ffmpeg, cdo, gnuplot-nox | gnuplot")
# The Python module is built for one version of Python 3, which Debian's
# policy has a package of modules depend on; it needs NumPy and xarray only
# when it is imported, so that the program alone does not.
if(MORVASK_PYTHON_MODUL)
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" morvask_py_major "${MORVASK_PYTHON_VERSIO}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" morvask_py_minor "${MORVASK_PYTHON_VERSIO}")
  math(EXPR morvask_py_seguent "${morvask_py_minor} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= ${MORVASK_PYTHON_VERSIO}~), python3 (<< ${morvask_py_major}.${morvask_py_seguent})")
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", python3-numpy, python3-xarray")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian's own files (copyright, changelog) and compressed manual pages are
# added to the staged tree only: a plain `cmake --install` has none of them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
set(CPACK_MORVASK_LLICENCIA ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_MORVASK_STRIP ${CMAKE_STRIP})
include(CPack)
