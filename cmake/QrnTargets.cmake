# Helpers that turn each source folder into one library and each test or
# benchmark folder into one executable, picking up files as they are added.

set(QRN_WARNINGS -Wall -Wextra)

# qrn_library(<target> <folder> <link dependencies...>)
function(qrn_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/${folder}/*.qrc)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${QRN_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARGN})
    set_target_properties(${target} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

# Lets every listed library use every other one (static libraries only).
function(qrn_link_each_other)
  foreach(a IN LISTS ARGN)
    get_target_property(type_a ${a} TYPE)
    if(NOT type_a STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    foreach(b IN LISTS ARGN)
      if(NOT a STREQUAL b)
        target_link_libraries(${a} PUBLIC ${b})
      endif()
    endforeach()
  endforeach()
endfunction()

# qrn_test(<folder under tests/> <link dependencies...>)
function(qrn_test folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QRN_WARNINGS})
  target_link_libraries(${name} PRIVATE qrn_test_support ${ARGN})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QRN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
               TIMEOUT 600)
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
