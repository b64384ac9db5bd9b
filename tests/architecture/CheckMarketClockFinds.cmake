# Runs the market-clock check (CHECK) on the small checkout of
# tests/architecture/market_clock (FIXTURE), configured into WORK with the
# project's target helpers (TARGETS), and expects it to fail naming each way
# of reading the computer's clock or calendar there, one file each, and no
# file that reads time as the program may.
cmake_minimum_required(VERSION 3.25)

# file: the line the check must name
set(expected
    "marketdata/LocalNow.cpp: return OleTimeOf(Services::Clock().Now())"
    "marketdata/LocalServerNow.cpp: const COleDateTime now = OleTimeOf(Services::Clock().ServerNow())"
    "marketdata/SecondsSinceEpoch.cpp: return QDateTime::currentSecsSinceEpoch() - stamped"
    "marketdata/TimeOfDay.cpp: const QTime now = QTime::currentTime()"
    "marketdata/SecondsNow.cpp: return static_cast<long long>(time(nullptr))"
    "marketdata/DateOfSeconds.cpp: return COleDateTime(seconds)"
    "newfolder/Stamp.cpp: return std::chrono::system_clock::now()")
set(passing "marketdata/MarketMoments.cpp" "platform/core/WallClock.cpp")

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DQRN_TARGETS=${TARGETS}
                RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "The small checkout did not configure:\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${FIXTURE} -DFOLDERS=${WORK}/qrn_source_folders.cmake -P ${CHECK}
                RESULT_VARIABLE checked OUTPUT_VARIABLE report ERROR_VARIABLE report)
# The report's lines without the wrapping CMake gives a message.
string(REGEX REPLACE "\n +" "\n" report "${report}")

set(failures "")
if(checked EQUAL 0)
  string(APPEND failures "  the check passed\n")
endif()
foreach(line IN LISTS expected)
  string(FIND "${report}" "${line}" at)
  if(at LESS 0)
    string(APPEND failures "  not named: ${line}\n")
  endif()
endforeach()
foreach(file IN LISTS passing)
  string(FIND "${report}" "${file}" at)
  if(NOT at LESS 0)
    string(APPEND failures "  named, but reads time as the program may: ${file}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The market-clock check on ${FIXTURE}:\n${failures}The check said:\n${report}")
endif()
