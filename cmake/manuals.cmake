# The man pages, from their scdoc sources in docs/man/ (NAME.SECTION.scd)
# to BUILD/man/NAME.SECTION, installed to share/man/manSECTION. Without
# scdoc the build goes on without them.
find_program(SCDOC scdoc)
if(NOT SCDOC)
  message(STATUS "scdoc not found: the man pages are not built")
  return()
endif()
file(GLOB MORVASK_MANUALS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/*.scd)
set(MORVASK_PAGINES)
foreach(font ${MORVASK_MANUALS})
  get_filename_component(pagina ${font} NAME_WLE)
  string(REGEX REPLACE ".*\\." "" seccio ${pagina})
  set(desti ${CMAKE_BINARY_DIR}/man/${pagina})
  add_custom_command(OUTPUT ${desti}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC} -DFONT=${font} -DDESTI=${desti}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manual.cmake
    DEPENDS ${font} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manual.cmake
    COMMENT "Writing the man page ${pagina}")
  list(APPEND MORVASK_PAGINES ${desti})
  install(FILES ${desti} DESTINATION share/man/man${seccio})
endforeach()
add_custom_target(manuals ALL DEPENDS ${MORVASK_PAGINES})
