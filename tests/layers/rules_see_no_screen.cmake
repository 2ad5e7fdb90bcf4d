# Fails when a rule file (match, contestants, items) includes a screen, the app frame or the scene
# wiring: the rules report what happens, and whatever shows it listens or implements a base the
# rules declare. Run by CTest: cmake -DSRC=<src folder> -P rules_see_no_screen.cmake
file(GLOB_RECURSE files "${SRC}/match/*" "${SRC}/contestants/*" "${SRC}/items/*")
set(found "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](ui|app|scenes)/")
  file(RELATIVE_PATH rel "${SRC}" "${f}")
  foreach(line IN LISTS lines)
    list(APPEND found "${rel}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" message)
  message(FATAL_ERROR "rule files include what they must not see:\n${message}")
endif()
