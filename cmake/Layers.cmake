# Each layer sees only its own folders and the layers below it. Every layer gets an include root
# made of links to the folders it may include, so that a header from a higher layer is simply not
# found: a wrong include is a build error, not a review comment.
set(TA_SRC "${PROJECT_SOURCE_DIR}/src")
set(TA_LAYER_ROOT "${PROJECT_BINARY_DIR}/layers")

# ta_layer_root(<layer> FOLDERS <folder>...): make the include root named <layer> holding links to
# src/<folder> for each folder.
function(ta_layer_root layer)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  set(root "${TA_LAYER_ROOT}/${layer}")
  file(MAKE_DIRECTORY "${root}")
  foreach(folder IN LISTS ARG_FOLDERS)
    if(NOT EXISTS "${root}/${folder}")
      file(CREATE_LINK "${TA_SRC}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
  endforeach()
endfunction()

function(ta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports false -Wrestrict positives inside std::string at -O3 (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every library carries the fuzzer's coverage hooks; only the fuzz targets link its main.
if(TA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TA_FUZZ needs clang (the fuzz preset uses clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
