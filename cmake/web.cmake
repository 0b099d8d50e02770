# The WebAssembly build. morvask.js and morvask-directe.js run under node
# in the working directory's real files, as the program runs elsewhere;
# morvask-web.js is the same program as a module for the page's worker,
# with its files in memory. The wasm goes inside the .js (node's fetch
# takes no file path, and a page opened from disk can fetch nothing).
set(MORVASK_WEB_COMUNS -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# The straightforward sweep too, for the byte-for-byte comparison of whole
# runs with the native build.
if(NOT TARGET morvask-directe)
  morvask_capes("_directe")
  target_compile_definitions(morvask_model_directe PRIVATE MORVASK_ESCOMBRADA_DIRECTA)
  add_executable(morvask-directe driver/main.cpp)
  target_link_libraries(morvask-directe PRIVATE morvask_driver_directe)
endif()
# The page's generator of its questions runs under node too.
foreach(programa morvask morvask-directe morvask-opcions)
  target_link_options(${programa} PRIVATE ${MORVASK_WEB_COMUNS} -sNODERAWFS=1 -sENVIRONMENT=node)
endforeach()

add_executable(morvask-web driver/main.cpp)
target_link_libraries(morvask-web PRIVATE morvask_driver)
target_link_options(morvask-web PRIVATE ${MORVASK_WEB_COMUNS} -sENVIRONMENT=worker -sMODULARIZE=1
  -sEXPORT_NAME=morvaskmodul -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS']")
