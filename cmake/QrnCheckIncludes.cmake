# Fails when a library's source includes a header of a library it does not
# link (a floor above, or a peer on its floor). Run by the build before the
# library compiles; reads FLOOR_FILE (LIBRARY, SOURCES, ALLOWED, FOLDERS) and
# touches STAMP when every include is allowed.
cmake_minimum_required(VERSION 3.25)
include(${FLOOR_FILE})

# Longest folders first, so that platform/widgets is found before any shorter folder it begins with.
set(ordered "")
foreach(folder IN LISTS FOLDERS)
  string(LENGTH "${folder}" n)
  math(EXPR key "1000 - ${n}")
  list(APPEND ordered "${key}|${folder}")
endforeach()
list(SORT ordered)

set(errors "")
foreach(source IN LISTS SOURCES)
  if(NOT EXISTS "${source}")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    set(owner "")
    foreach(entry IN LISTS ordered)
      string(REGEX REPLACE "^[0-9]+\\|" "" folder "${entry}")
      string(FIND "${header}" "${folder}/" at)
      if(at EQUAL 0)
        set(owner "${folder}")
        break()
      endif()
    endforeach()
    if(owner AND NOT owner IN_LIST ALLOWED)
      file(RELATIVE_PATH shown "${CMAKE_CURRENT_LIST_DIR}/.." "${source}")
      string(APPEND errors "  ${shown}: #include \"${header}\" (${owner} is not below ${LIBRARY})\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "${LIBRARY} includes from libraries it may not use:\n${errors}"
                      "Move the need behind an interface owned by ${LIBRARY}'s floor, or link the library "
                      "if it sits on a floor below (QRN_FLOORS in CMakeLists.txt).")
endif()
file(TOUCH "${STAMP}")
