# Helpers that turn each source folder into one library and each test or
# benchmark folder into one executable, picking up files as they are added,
# and that keep the libraries on their floors.
#
# Floors: every library sits on one floor (QRN_FLOORS in the top CMakeLists.txt,
# lowest first) and links only libraries below its own floor; from the widget
# floor up a library may also link libraries of its own floor. The build
# enforces it: before a library compiles, its sources' #include "folder/..."
# lines are checked against the folders of the libraries it links (directly or
# through them), so a library that includes from a floor above, or from a peer
# on its floor, fails to build. The test architecture.link_graph checks the
# whole link graph: every library has a floor, links point downward, there is
# no cycle, and Qt Widgets, PrintSupport and Multimedia stay on the widget
# floor and above.
#
# One folder, one library: a library's folder never lies inside another
# library's folder, so the tree shows the floors as the build keeps them (the
# windows of a model library live in a folder of their own beside it, e.g.
# shell_ui beside shell). Folders that only group libraries (platform/) hold
# no library of their own.

set(QRN_WARNINGS -Wall -Wextra)
if(QRN_WARNINGS_AS_ERRORS)
  list(APPEND QRN_WARNINGS -Werror)
endif()

# A file that opens a namespace to the rest of the file (a using-directive
# outside any function) compiles alone: in a batch it would open it to the
# files after it too.
function(_qrn_keep_open_namespaces_alone files)
  foreach(file IN LISTS files)
    file(STRINGS ${file} opens REGEX "^using namespace ")
    if(opens)
      set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# qrn_library(<target> <folder> <link dependencies...>)
function(qrn_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/${folder}/*.qrc)
  # A tool/ sub-folder holds the mains of programs built apart.
  list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/tool/")
  get_property(folders GLOBAL PROPERTY QRN_LIBRARY_FOLDERS)
  foreach(other IN LISTS folders)
    string(FIND "${folder}/" "${other}/" inside)
    string(FIND "${other}/" "${folder}/" around)
    if(inside EQUAL 0 OR around EQUAL 0)
      message(FATAL_ERROR "qrn_library(${target} ${folder}): the folder nests with the library folder ${other}; "
                          "give each library a folder of its own")
    endif()
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${QRN_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${QRN_UNITY} UNITY_BUILD_BATCH_SIZE ${QRN_UNITY_BATCH})
    _qrn_keep_open_namespaces_alone("${cpp}")
    if(QRN_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # In a batch GCC reads each file as an included header and warns of the
      # file's own types that use its unnamed namespace.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
  set_property(GLOBAL APPEND PROPERTY QRN_LIBRARY_FOLDERS ${folder})
  set_property(GLOBAL APPEND PROPERTY QRN_LIBRARIES ${target})
  set_property(TARGET ${target} PROPERTY QRN_FOLDER ${folder})
endfunction()

# The direct link dependencies of a target.
function(_qrn_direct_links target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  if(NOT links)
    set(links "")
  endif()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# Every target a target links, directly or through the libraries it links.
function(_qrn_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    _qrn_direct_links(${current} links)
    foreach(dep IN LISTS links)
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# True when the target links the widget floor (Qt Widgets).
function(qrn_links_widgets target out)
  _qrn_link_closure(${target} closure)
  set(result FALSE)
  foreach(dep IN LISTS closure)
    if(dep MATCHES "^Qt6?::(Widgets|PrintSupport|Multimedia)$")
      set(result TRUE)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# After every library is declared: the include check of each library and the
# link graph the architecture test reads.
function(qrn_enforce_floors)
  get_property(libraries GLOBAL PROPERTY QRN_LIBRARIES)
  get_property(folders GLOBAL PROPERTY QRN_LIBRARY_FOLDERS)
  set(dir ${PROJECT_BINARY_DIR}/floors)
  set(graph "")
  foreach(lib IN LISTS libraries)
    _qrn_direct_links(${lib} direct)
    string(APPEND graph "set(QRN_LINKS_${lib} \"${direct}\")\n")
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    _qrn_link_closure(${lib} closure)
    get_target_property(own ${lib} QRN_FOLDER)
    set(allowed ${own})
    foreach(dep IN LISTS closure)
      if(dep IN_LIST libraries)
        get_target_property(dep_folder ${dep} QRN_FOLDER)
        list(APPEND allowed ${dep_folder})
      endif()
    endforeach()
    get_target_property(sources ${lib} SOURCES)
    # Rewritten only when it changes, so a configure alone reruns no check.
    file(WRITE ${dir}/${lib}.cmake.new
         "set(LIBRARY ${lib})\nset(SOURCES \"${sources}\")\nset(ALLOWED \"${allowed}\")\nset(FOLDERS \"${folders}\")\n")
    file(COPY_FILE ${dir}/${lib}.cmake.new ${dir}/${lib}.cmake ONLY_IF_DIFFERENT)
    file(REMOVE ${dir}/${lib}.cmake.new)
    add_custom_command(OUTPUT ${dir}/${lib}.checked
      COMMAND ${CMAKE_COMMAND} -DFLOOR_FILE=${dir}/${lib}.cmake -DSTAMP=${dir}/${lib}.checked
              -P ${PROJECT_SOURCE_DIR}/cmake/QrnCheckIncludes.cmake
      DEPENDS ${sources} ${dir}/${lib}.cmake ${PROJECT_SOURCE_DIR}/cmake/QrnCheckIncludes.cmake
      COMMENT "Checking the includes of ${lib} against its floor"
      VERBATIM)
    add_custom_target(${lib}_floor_check DEPENDS ${dir}/${lib}.checked)
    add_dependencies(${lib} ${lib}_floor_check)
  endforeach()
  string(APPEND graph "set(QRN_LIBRARIES \"${libraries}\")\n")
  string(APPEND graph "set(QRN_FLOORS \"${QRN_FLOORS}\")\n")
  string(APPEND graph "set(QRN_WIDGET_FLOOR \"${QRN_WIDGET_FLOOR}\")\n")
  string(APPEND graph "set(QRN_DOCUMENT_FLOOR \"${QRN_DOCUMENT_FLOOR}\")\n")
  # The model's test executables with everything they link.
  get_property(model_tests GLOBAL PROPERTY QRN_MODEL_TESTS)
  string(APPEND graph "set(QRN_MODEL_TESTS \"${model_tests}\")\n")
  foreach(test IN LISTS model_tests)
    if(TARGET ${test})
      _qrn_link_closure(${test} closure)
      string(APPEND graph "set(QRN_TEST_LINKS_${test} \"${closure}\")\n")
    endif()
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/qrn_link_graph.cmake "${graph}")
endfunction()

# After every target is declared: the folders of the checkout the build
# compiles, for the checks that read the program's sources
# (tests/architecture/CheckMarketClock.cmake). A folder holds a source of a
# target or is a library's folder; "." is the checkout's own top. Written to
# ${PROJECT_BINARY_DIR}/qrn_source_folders.cmake as QRN_SOURCE_FOLDERS.
function(qrn_write_source_folders)
  get_property(folders GLOBAL PROPERTY QRN_LIBRARY_FOLDERS)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${children})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      _qrn_source_folders(${target} found)
      list(APPEND folders ${found})
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  file(WRITE ${PROJECT_BINARY_DIR}/qrn_source_folders.cmake "set(QRN_SOURCE_FOLDERS \"${folders}\")\n")
endfunction()

# The checkout's folders (relative) that hold a source of a target; sources
# the build generates are not the checkout's.
function(_qrn_source_folders target out)
  set(found "")
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  if(NOT sources)
    set(sources "")
  endif()
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE checkout)
    if(generated OR NOT checkout)
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    cmake_path(GET relative PARENT_PATH folder)
    if(folder STREQUAL "")
      set(folder ".")
    endif()
    list(APPEND found ${folder})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qrn_test(<folder under tests/> <link dependencies...>)
# Test executables that link the widget floor start a QApplication; the others
# a QGuiApplication, with no widgets linked.
function(qrn_test folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  # Test folders inside this one that are executables of their own (declared
  # before this one) keep their files.
  get_property(test_folders GLOBAL PROPERTY QRN_TEST_FOLDERS)
  foreach(other IN LISTS test_folders)
    string(FIND "${other}/" "${folder}/" at)
    if(at EQUAL 0 AND NOT other STREQUAL folder)
      list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${other}/")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QRN_TEST_FOLDERS ${folder})
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QRN_WARNINGS})
  target_link_libraries(${name} PRIVATE qrn_test_support ${ARGN})
  # A test executable is started once per ctest entry: linked position
  # dependent, its start-up relocates none of its data (about two million
  # pointers with the sanitizers' tables). Its objects stay position independent.
  if(NOT QRN_THREAD_CHECK AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${name} PRIVATE -no-pie)
  endif()
  qrn_links_widgets(${name} widgets)
  if(widgets)
    target_link_libraries(${name} PRIVATE qrn_test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE qrn_test_main)
  endif()
  qrn_add_test_suites(${name})
endfunction()

# The ctest entries of the executable (see cmake/QrnListSuites.cmake): small
# neighbouring suites share an entry of up to QRN_TEST_BATCH_CASES cases; a
# larger suite, or one whose name matches QRN_TEST_SUITES_ALONE, has its own.
# Listed when the executable links and read by ctest when it starts.
function(qrn_add_test_suites name)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  # "|" stands for the list separator on the command line.
  # The locale is the caller's: the tests run under it as the program would.
  # The target property QRN_TEST_QPA, where set, names the platform instead of
  # "offscreen" (the offscreen platform with a screen of its own).
  set(qpa "$<TARGET_PROPERTY:${name},QRN_TEST_QPA>")
  set(environment "QT_QPA_PLATFORM=$<IF:$<BOOL:${qpa}>,${qpa},offscreen>|QRN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${name}> -DOUT=${list_file} -DNAME=${name}
            -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} "-DENVIRONMENT=${environment}" -DTIMEOUT=900
            "-DBATCH_CASES=${QRN_TEST_BATCH_CASES}" "-DALONE=${QRN_TEST_SUITES_ALONE}"
            "-DCASES_ALONE=${QRN_TEST_CASES_ALONE}"
            -P ${PROJECT_SOURCE_DIR}/cmake/QrnListSuites.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS [==[${list_file}]==])\n"
       "  include([==[${list_file}]==])\n"
       "else()\n"
       "  add_test([=[${name}_NOT_BUILT]=] ${name}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# qrn_bench(<folder under bench/> <link dependencies...>)
function(qrn_bench folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "bench_${folder}")
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/bench/support/BenchMain.cpp)
  target_link_libraries(${name} PRIVATE benchmark::benchmark Qt6::Gui ${ARGN})
  target_compile_definitions(${name} PRIVATE QRN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# qrn_check_lock_annotations(<top library>): the libraries on the floors up to
# the top library's compile with clang's thread-safety analysis, its findings
# as errors (scripts/thread-check.sh).
function(qrn_check_lock_annotations top)
  foreach(floor IN LISTS QRN_FLOORS)
    string(REPLACE " " ";" members "${floor}")
    foreach(lib IN LISTS members)
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        target_compile_options(${lib} PRIVATE -Wthread-safety -Werror=thread-safety -ferror-limit=0)
      endif()
    endforeach()
    if(top IN_LIST members)
      break()
    endif()
  endforeach()
endfunction()
