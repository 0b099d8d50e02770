# Position-independent copies of the forecast's libraries, for the Python
# module's shared object (python/): the same sources, definitions and
# per-file options (which is why this runs in the top directory, where
# those are set), with hidden symbols, so that calls inside them bind as
# in the program. Built only when something links them.
function(morvask_copiapic origen)
  get_target_property(fonts ${origen} SOURCES)
  add_library(${origen}_pic STATIC EXCLUDE_FROM_ALL ${fonts})
  set_target_properties(${origen}_pic PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  foreach(propietat COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(valor ${origen} ${propietat})
    if(valor)
      set_property(TARGET ${origen}_pic PROPERTY ${propietat} ${valor})
    endif()
  endforeach()
endfunction()

foreach(biblioteca morvask_base morvask_io morvask_model morvask_biblioteca)
  morvask_copiapic(${biblioteca})
endforeach()
target_link_libraries(morvask_io_pic PUBLIC morvask_base_pic)
target_link_libraries(morvask_model_pic PUBLIC morvask_base_pic Threads::Threads)
target_link_libraries(morvask_biblioteca_pic PUBLIC morvask_io_pic morvask_model_pic morvask_base_pic)
