# Each target sees only its own folders and those of the targets it links. Every target gets an
# include root in the build tree made of links to its own folders, used in place of src/, so that
# a header of a higher layer (or of a neighbour it does not link) is simply not found: a wrong
# include is a build error, not a review comment. Who may see whom is the link graph, written
# once, in target_link_libraries.
set(TA_SRC "${PROJECT_SOURCE_DIR}/src")
set(TA_LAYER_ROOT "${PROJECT_BINARY_DIR}/layers")

# Removes what an earlier configure left in an include root: links are unlinked, never followed.
function(_ta_clear_root dir)
  file(GLOB children LIST_DIRECTORIES true "${dir}/*")
  foreach(child IN LISTS children)
    if(IS_SYMLINK "${child}")
      file(REMOVE "${child}")
    elseif(IS_DIRECTORY "${child}")
      _ta_clear_root("${child}")
      file(REMOVE "${child}")
    endif()
  endforeach()
endfunction()

# ta_include_root(<target> FOLDERS <folder>... [EXCEPT <folder>...]): give <target> the include
# root layers/<target>, holding a link to src/<folder> for each folder ("engine/render" is
# linked as engine/render). A folder in EXCEPT, a direct subfolder of one in FOLDERS, stays out:
# its parent is then a real folder of links to each of the parent's other entries.
function(ta_include_root target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;EXCEPT" ${ARGN})
  set(root "${TA_LAYER_ROOT}/${target}")
  set(links "")
  foreach(folder IN LISTS ARG_FOLDERS)
    if(NOT IS_DIRECTORY "${TA_SRC}/${folder}")
      message(FATAL_ERROR "ta_include_root(${target}): no folder src/${folder}")
    endif()
    set(split OFF)
    foreach(except IN LISTS ARG_EXCEPT)
      cmake_path(GET except PARENT_PATH parent)
      if(parent STREQUAL folder)
        set(split ON)
      endif()
    endforeach()
    if(split)
      # A new file in the folder reruns the configure, which links it.
      file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE "${TA_SRC}"
           "${TA_SRC}/${folder}/*")
      list(REMOVE_ITEM entries ${ARG_EXCEPT})
      list(APPEND links ${entries})
    else()
      list(APPEND links "${folder}")
    endif()
  endforeach()
  list(SORT links)

  # The links are made again only when the list changes, so a reconfigure leaves them alone.
  set(manifest "${root}.links")
  set(old "")
  if(EXISTS "${manifest}")
    file(READ "${manifest}" old)
  endif()
  if(NOT old STREQUAL "${links}" OR NOT IS_DIRECTORY "${root}")
    _ta_clear_root("${root}")
    foreach(link IN LISTS links)
      cmake_path(GET link PARENT_PATH parent)
      file(MAKE_DIRECTORY "${root}/${parent}")
      file(CREATE_LINK "${TA_SRC}/${link}" "${root}/${link}" SYMBOLIC)
    endforeach()
    file(MAKE_DIRECTORY "${root}")
    file(WRITE "${manifest}" "${links}")
  endif()
  target_include_directories(${target} PUBLIC "${root}")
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
