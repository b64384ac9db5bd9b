# Writes the ctest entries of one test executable. Starting the executable
# (loading it, starting the sanitizers and Qt) costs about as much as a small
# suite's cases, so neighbouring small suites share one entry and one process:
# a new entry starts when the next suite would take it past BATCH_CASES cases
# (or past six suites, which keeps the entry's name short enough to read).
# A suite with BATCH_CASES cases or more, or whose name matches ALONE (the
# long ones), has an entry of its own; BATCH_CASES 0 gives every suite its own.
# A suite whose name matches CASES_ALONE (one whose cases are long each) gives
# every case an entry of its own ("test_x.Suite.Case").
# An entry is named by the executable and its suites ("test_x.A+B+C"), so
# ctest -R / -E by suite name still work, and every case still prints its name
# and result ("[ RUN ]", "[ OK ]", "[ FAILED ]") into the entry's output.
# Run after the executable links, with EXE, OUT, NAME, WORKDIR, ENVIRONMENT,
# TIMEOUT, BATCH_CASES, ALONE and CASES_ALONE.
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
set(suite "")
foreach(line IN LISTS lines)
  # Suite lines start at the margin and end in a dot (a comment may follow);
  # case lines are indented.
  if(line MATCHES "^([^ \t#][^ \t]*)\\.([ \t]+#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(CASES_${key} 0)
    set(NAMES_${key} "")
  elseif(suite AND line MATCHES "^[ \t]+([^ \t#]+)")
    math(EXPR CASES_${key} "${CASES_${key}} + 1")
    list(APPEND NAMES_${key} "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(NOT DEFINED BATCH_CASES OR BATCH_CASES STREQUAL "")
  set(BATCH_CASES 0)
endif()

set(text "")
set(batch "")
set(batch_cases 0)
function(_qrn_add_entry test_name filter)
  string(APPEND text
    "add_test([=[${test_name}]=] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([=[${test_name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
    "ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT ${TIMEOUT} LABELS [==[${NAME}]==])\n")
  set(text "${text}" PARENT_SCOPE)
endfunction()
function(_qrn_write_entry)
  if(NOT batch)
    return()
  endif()
  list(JOIN batch "+" joined)
  set(filters "")
  foreach(member IN LISTS batch)
    list(APPEND filters "${member}.*")
  endforeach()
  list(JOIN filters ":" filter)
  _qrn_add_entry("${NAME}.${joined}" "${filter}")
  set(text "${text}" PARENT_SCOPE)
endfunction()
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  set(cases ${CASES_${key}})
  set(alone FALSE)
  if(BATCH_CASES LESS_EQUAL 0 OR cases GREATER_EQUAL BATCH_CASES)
    set(alone TRUE)
  elseif(ALONE AND suite MATCHES "${ALONE}")
    set(alone TRUE)
  elseif(CASES_ALONE AND suite MATCHES "${CASES_ALONE}")
    set(alone TRUE)
  endif()
  math(EXPR together "${batch_cases} + ${cases}")
  list(LENGTH batch members)
  if(alone OR together GREATER BATCH_CASES OR members EQUAL 6)
    _qrn_write_entry()
    set(batch "")
    set(batch_cases 0)
  endif()
  if(alone AND CASES_ALONE AND suite MATCHES "${CASES_ALONE}")
    foreach(case IN LISTS NAMES_${key})
      _qrn_add_entry("${NAME}.${suite}.${case}" "${suite}.${case}")
    endforeach()
  elseif(alone)
    set(batch "${suite}")
    _qrn_write_entry()
    set(batch "")
  else()
    list(APPEND batch "${suite}")
    math(EXPR batch_cases "${batch_cases} + ${cases}")
  endif()
endforeach()
_qrn_write_entry()
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
