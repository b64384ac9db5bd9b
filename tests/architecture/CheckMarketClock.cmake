# Checks that the program reads the market's time from one owner: the market's
# days from the exchange's calendar (foundation/ExchangeCalendar.h) and its
# "now" from the market's clock (marketdata/MarketClock.h, the book's clock
# above it). No file of the program reads the computer's calendar or clock
# itself, but where the user's own wall clock is meant; those places are named
# below with what they stamp. The platform layer, which gives the clock
# service and the date type, and the stand-ins, which serve a clock of their
# own, are not the program's market.
cmake_minimum_required(VERSION 3.25)

set(program_folders foundation studies tools account chart painter controls shell prefs app
                    marketdata marketdata_client marketdata_ui account_ui shell_ui)
set(clock_reads "localtime_r\\(|localtime\\(|gmtime_r\\(|gmtime\\(|mktime\\(|LocalMakeTime\\(|GetCurrentTime\\(\\)|std::time\\(|system_clock::now\\(|currentDateTime|currentDate\\(")

# file (relative to the checkout) -> what its reading of the computer's clock is for
set(wall_clock_files
    "foundation/Log.cpp"                          # the time of a log line
    "marketdata/CacheFiles.cpp"                   # a cache file's date in the cache manager
    "marketdata/connection/KDSConnection.cpp"     # the first port, chosen by the seconds count
    "shell_ui/startup/QRNStartup.cpp"             # the log lines of the start and the end
    "studies/IndSettingsPrefs.cpp")               # whether a settings file's stamp has settled

set(failures "")
foreach(folder IN LISTS program_folders)
  file(GLOB_RECURSE files ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${SOURCE} ${file})
    if(relative IN_LIST wall_clock_files)
      continue()
    endif()
    file(STRINGS ${file} lines REGEX "${clock_reads}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line MATCHES "^//")
        continue()
      endif()
      string(APPEND failures "  ${relative}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "The computer's calendar or clock read where the market's time is meant "
                      "(date the market's days with ExchangeCalendar, read its now from the market's clock):\n"
                      "${failures}")
endif()
