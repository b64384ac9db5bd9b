# Writes the ctest entries of one test executable: one entry per test suite,
# each running the suite's cases in one process (Qt and the sanitizers start
# once per suite, not once per case). Every case still prints its name and
# result ("[ RUN ]", "[ OK ]", "[ FAILED ]") into the entry's output.
# Run after the executable links, with EXE, OUT, NAME, WORKDIR, ENVIRONMENT, TIMEOUT.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
                        "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result
                TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # Suite lines start at the margin and end in a dot (a comment may follow).
  if(line MATCHES "^([^ \t#][^ \t]*)\\.([ \t]+#.*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(text "")
foreach(suite IN LISTS suites)
  set(test_name "${NAME}.${suite}")
  string(APPEND text
    "add_test([=[${test_name}]=] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([=[${test_name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
    "ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT ${TIMEOUT} LABELS [==[${NAME}]==])\n")
endforeach()
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
