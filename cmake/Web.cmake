# The browser build under emcmake (scripts/web). TA_WEB_PREFIX is the folder the web libraries were
# built into; the game's own code is the same as the desktop's.
if(NOT TA_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DTA_WEB_PREFIX=<web libraries>: run scripts/web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${TA_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${TA_WEB_PREFIX}")
# The benchmarks' library has a folder of its own (scripts/web --bench), so the game's stays as CI
# built it.
if(TA_WEB_BENCH_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${TA_WEB_BENCH_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${TA_WEB_BENCH_PREFIX}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${TA_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# WebAssembly SIMD for the vector code; exceptions as on the desktop. (WebAssembly's own exception
# instructions, -fwasm-exceptions, would save the JavaScript trampoline that every call that may
# throw goes through, but they run the destructors of main's objects when the page's loop takes
# over the stack, and the engine is one of them.)
add_compile_options(-fexceptions -msimd128)
# libc++ 13 has only the experimental coroutine header; it works, with a warning about its future.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)

# A page has one thread: nothing to link for it.
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TA_WEB_PREFIX}/include")
# The one ICU header still used holds only macros (UTF-8 stepping), so the system's copy serves.
set(TA_WEB_ICU_HEADERS "${CMAKE_BINARY_DIR}/web-icu")
file(MAKE_DIRECTORY "${TA_WEB_ICU_HEADERS}")
if(NOT EXISTS "${TA_WEB_ICU_HEADERS}/unicode")
  file(CREATE_LINK /usr/include/unicode "${TA_WEB_ICU_HEADERS}/unicode" SYMBOLIC)
endif()
add_library(PkgConfig::ICU INTERFACE IMPORTED)
set_target_properties(PkgConfig::ICU PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TA_WEB_ICU_HEADERS}")
add_library(PkgConfig::PUGIXML INTERFACE IMPORTED)

# A program that node runs headless on the real file system: the game's headless runs and the
# benchmarks.
function(ta_web_node_program target)
  target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sFETCH=1
    -sNODERAWFS=1 -sENVIRONMENT=node)
endfunction()

# The game twice from the same objects: tangle-arena.js for node (the real file system, for the
# headless runs that are compared with the desktop's) and the page, with its assets packed.
function(ta_web_executables)
  # SDL's audio in a page calls two of emscripten's library functions from its JavaScript: they
  # are linked only when named (from a file: their names start with a dollar sign, which the
  # command line would expand).
  set(common -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sEXIT_RUNTIME=1 -sENVIRONMENT=web,node -sFORCE_FILESYSTEM=1
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web_library_funcs.json")
  target_link_options(tangle-arena PRIVATE ${common})
  ta_web_node_program(tangle-arena)
  add_executable(tangle-arena-page app/main.cpp)
  target_link_libraries(tangle-arena-page PRIVATE scenes engine_platform)
  ta_warnings(tangle-arena-page)
  set_target_properties(tangle-arena-page PROPERTIES OUTPUT_NAME "game" SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page")
  target_link_options(tangle-arena-page PRIVATE ${common} -sENVIRONMENT=web
    "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']" -sINVOKE_RUN=0)
  set_property(TARGET tangle-arena-page APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/index.html")
  add_custom_command(TARGET tangle-arena-page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/page/index.html")
endfunction()
