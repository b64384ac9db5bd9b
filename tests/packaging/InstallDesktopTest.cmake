# Runs packaging/install-desktop.sh into an empty data folder and checks the
# tree it leaves: the desktop entry pointing at the given program, the book
# MIME type, and the icon the entry names, installed where a desktop finds it.
#   cmake -DPACKAGING=<packaging folder> -DWORK=<folder> -P InstallDesktopTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin" "${WORK}/data")
file(WRITE "${WORK}/bin/qrnkv" "")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${WORK}/data"
                        sh "${PACKAGING}/install-desktop.sh" "${WORK}/bin/qrnkv"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install-desktop.sh failed (${result}):\n${output}")
endif()

set(entry "${WORK}/data/applications/qrnkv.desktop")
foreach(installed IN ITEMS "${entry}" "${WORK}/data/mime/packages/qrnkv-mime.xml")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${WORK}/bin/qrnkv\" %f")
  message(FATAL_ERROR "the entry runs ${exec}, not the program given")
endif()

# The icon the entry names is installed under the name it is asked for by,
# and is the one shipped in packaging/.
file(STRINGS "${entry}" icon REGEX "^Icon=")
string(REGEX REPLACE "^Icon=" "" icon "${icon}")
if(icon STREQUAL "")
  message(FATAL_ERROR "the desktop entry names no icon")
endif()
set(installed_icon "${WORK}/data/icons/hicolor/scalable/apps/${icon}.svg")
if(NOT EXISTS "${installed_icon}")
  message(FATAL_ERROR "the entry's icon \"${icon}\" is not installed (no ${installed_icon})")
endif()
file(SHA256 "${installed_icon}" got)
file(SHA256 "${PACKAGING}/${icon}.svg" shipped)
if(NOT got STREQUAL shipped)
  message(FATAL_ERROR "the installed icon differs from packaging/${icon}.svg")
endif()
file(READ "${installed_icon}" svg LIMIT 400)
if(NOT svg MATCHES "<svg ")
  message(FATAL_ERROR "the installed icon is no SVG picture")
endif()
message(STATUS "desktop entry, MIME type and icon installed")
