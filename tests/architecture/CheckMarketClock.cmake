# Checks that the program reads the market's time from one owner: the market's
# days from the exchange's calendar (foundation/ExchangeCalendar.h) and its
# "now" from the market's clock (marketdata/MarketClock.h, the book's clock
# above it). No file of the program reads the computer's calendar or clock
# itself, nor turns a reading of the clock service into the computer's local
# time, but where the user's own wall clock is meant; those places are named
# below with what they stamp.
#
# SOURCE: the checkout. FOLDERS: the file the build writes with the folders it
# compiles (qrn_write_source_folders in cmake/QrnTargets.cmake), so a folder
# the build gains is checked without being named here. The platform layer,
# which gives the clock service and the date type, and the stand-ins, which
# serve a clock of their own, are not the program's market; the tests, the
# benchmarks and the fuzz targets are no part of the program.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${FOLDERS}")
  message(FATAL_ERROR "No list of the build's source folders at '${FOLDERS}' (configure the build first)")
endif()
include(${FOLDERS})

set(outside_program tests bench fuzz platform standin)

# Reads of the computer's clock or calendar, and conversions of a moment into
# the computer's zone (the clock service's Now() and ServerNow() are moments;
# OleTimeOf without its UTC flag, toLocalTime and Qt's dates from a count of
# seconds without a UTC zone give the computer's local time of them).
set(clock_reads
    "localtime_r\\(|localtime\\(|gmtime_r\\(|gmtime\\(|mktime\\(|LocalMakeTime\\(|GetCurrentTime\\(\\)"
    "std::time\\(|(^|[^A-Za-z0-9_.>])time\\( *(nullptr|NULL|0 *\\)|&)|system_clock::now\\("
    "gettimeofday\\(|clock_gettime\\( *CLOCK_REALTIME|timespec_get\\(|current_zone\\("
    "currentDateTime|currentDate\\(|currentM?SecsSinceEpoch|(^|[^A-Za-z0-9_])currentTime\\(|toLocalTime\\(")
list(JOIN clock_reads "|" clock_reads)
set(local_from_moment "OleTimeOf\\(|fromM?SecsSinceEpoch\\(|fromTime_t\\(")
set(utc_flag "OleTimeOf\\(.*, *true *\\)|Qt::UTC|QTimeZone::utc\\(|QTimeZone::UTC")
# A date built from a count of seconds since 1970 (the constructor from a
# time_t reads the count in the computer's zone): a COleDateTime made of a
# time_t, of a conversion to one, or of a name the file declares as one.
set(seconds_name "time_t[ \t&]+[A-Za-z_][A-Za-z0-9_]*|[A-Za-z_][A-Za-z0-9_]* *= *[^=][^;]*(to_time_t|[^A-Za-z0-9_.>]time)\\(")
set(date_made "COleDateTime( +[A-Za-z_][A-Za-z0-9_]*)? *[({]")
set(candidates "${clock_reads}|${local_from_moment}|time_t|time\\(|${date_made}")

# file (relative to the checkout) -> what its reading of the computer's clock is for
set(wall_clock_files
    "foundation/Log.cpp"                          # the time of a log line
    "marketdata/CacheFiles.cpp"                   # a cache file's date in the cache manager
    "marketdata/connection/KDSConnection.cpp"     # the first port, chosen by the seconds count
    "shell_ui/startup/QRNStartup.cpp"             # the log lines of the start and the end
    "studies/IndSettingsPrefs.cpp")               # whether a settings file's stamp has settled

function(in_program folder out)
  set(result TRUE)
  foreach(outside IN LISTS outside_program)
    if(folder STREQUAL outside OR folder MATCHES "^${outside}/")
      set(result FALSE)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The names a file's lines declare as a count of seconds since 1970.
function(seconds_names lines out)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "${seconds_name}" found "${line}")
    foreach(match IN LISTS found)
      string(REGEX REPLACE "^time_t[ \t&]+" "" match "${match}")
      string(REGEX REPLACE " *=.*$" "" match "${match}")
      list(APPEND names ${match})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# True when a line makes a date of a count of seconds.
function(date_of_seconds line names out)
  set(result FALSE)
  string(REGEX MATCH "${date_made}(.*)$" made "${line}")
  if(made)
    set(arguments "${CMAKE_MATCH_2}")
    if(arguments MATCHES "time_t|(^|[^A-Za-z0-9_.>])time\\(")
      set(result TRUE)
    endif()
    foreach(name IN LISTS names)
      if(arguments MATCHES "(^|[^A-Za-z0-9_.>])${name}([^A-Za-z0-9_]|$)")
        set(result TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The program's files: every .h and .cpp in the build's folders, but outside.
set(files "")
foreach(folder IN LISTS QRN_SOURCE_FOLDERS)
  in_program("${folder}" program)
  if(NOT program)
    continue()
  endif()
  if(folder STREQUAL ".")
    file(GLOB found ${SOURCE}/*.h ${SOURCE}/*.cpp)
  else()
    file(GLOB_RECURSE found ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  endif()
  list(APPEND files ${found})
endforeach()
list(REMOVE_DUPLICATES files)
if(NOT files)
  message(FATAL_ERROR "No file of the program found in the build's folders: ${QRN_SOURCE_FOLDERS}")
endif()

set(failures "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative ${SOURCE} ${file})
  if(relative IN_LIST wall_clock_files)
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "${candidates}")
  set(code "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^//")
      list(APPEND code "${line}")
    endif()
  endforeach()
  seconds_names("${code}" names)
  foreach(line IN LISTS code)
    set(found FALSE)
    if(line MATCHES "${clock_reads}")
      set(found TRUE)
    elseif(line MATCHES "${local_from_moment}" AND NOT line MATCHES "${utc_flag}")
      set(found TRUE)
    else()
      date_of_seconds("${line}" "${names}" found)
    endif()
    if(found)
      string(APPEND failures "  ${relative}: ${line}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "The computer's calendar or clock read where the market's time is meant "
                      "(date the market's days with ExchangeCalendar, read its now from the market's clock):\n"
                      "${failures}")
endif()
list(LENGTH files count)
message(STATUS "${count} files of the program read the market's time from its owners")
