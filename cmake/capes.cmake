# Fails when a source file includes a header of a layer above its own:
# base includes no other layer, io and model include only base, the
# driver includes any of them. The companion tools reach the program only
# through what io and the driver offer, never into the model. Run by the
# build, with ARREL the source root.
set(permeses_base "base")
set(permeses_io "base;io")
set(permeses_model "base;model")
set(permeses_tools "base;io;driver;tools")
set(errors "")
foreach(capa base io model tools)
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
if(errors)
  message(FATAL_ERROR "A layer includes a layer above its own, or a tool the model:${errors}")
endif()
