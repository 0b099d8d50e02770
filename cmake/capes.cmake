# Fails when a source file includes a header of a layer above its own:
# base includes no other layer, io and model include only base, the
# driver includes any of them. The companion tools reach the program only
# through what io and the driver offer, never into the model; what they
# share (tools/comu) includes no tool of its own above it. The Python
# module (python/) reaches the forecast only through the library's
# interface (driver/biblioteca.h), and a run's files through io, with the
# numeric base. Run by the
# build, with ARREL the source root.
set(permeses_base "base")
set(permeses_io "base;io")
set(permeses_model "base;model")
set(permeses_tools "base;io;driver;tools")
set(permeses_python "base;io;driver")
set(errors "")
foreach(capa base io model tools python)
  file(GLOB_RECURSE fonts "${ARREL}/${capa}/*.h" "${ARREL}/${capa}/*.cpp")
  foreach(font ${fonts})
    file(STRINGS "${font}" inclusions REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(linia ${inclusions})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]*)/.*$" "\\1" cap "${linia}")
      if(cap STREQUAL linia)
        continue()  # a header of the same folder, named without one
      endif()
      list(FIND permeses_${capa} "${cap}" k)
      if(k EQUAL -1)
        file(RELATIVE_PATH nom "${ARREL}" "${font}")
        string(APPEND errors "\n  ${nom}: ${linia}")
      endif()
    endforeach()
  endforeach()
endforeach()
file(GLOB_RECURSE fonts "${ARREL}/tools/comu/*.h" "${ARREL}/tools/comu/*.cpp")
foreach(font ${fonts})
  file(STRINGS "${font}" inclusions REGEX "^[ \t]*#[ \t]*include[ \t]*\"tools/[^\"]*/")
  foreach(linia ${inclusions})
    if(NOT linia MATCHES "\"tools/comu/")
      file(RELATIVE_PATH nom "${ARREL}" "${font}")
      string(APPEND errors "\n  ${nom}: ${linia}")
    endif()
  endforeach()
endforeach()
file(GLOB_RECURSE fonts "${ARREL}/python/*.h" "${ARREL}/python/*.cpp")
foreach(font ${fonts})
  file(STRINGS "${font}" inclusions REGEX "^[ \t]*#[ \t]*include[ \t]*\"driver/")
  foreach(linia ${inclusions})
    if(NOT linia MATCHES "\"driver/biblioteca\\.h\"")
      file(RELATIVE_PATH nom "${ARREL}" "${font}")
      string(APPEND errors "\n  ${nom}: ${linia}")
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "A layer includes a layer above its own, a tool the model, the tools' shared modules a tool, "
    "or the Python module more of the driver than its library:${errors}")
endif()
