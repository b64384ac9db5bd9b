# Checks that the charts ask the market data and never the wire: no file under
# chart/ includes the data-server client, the web client or a request record
# (the charts go through marketdata/MarketDataRequests.h), and the program's
# requests are written in marketdata/ alone: no file of the program outside it
# sets a request's type.
cmake_minimum_required(VERSION 3.25)

set(failures "")

file(GLOB_RECURSE chart_files ${SOURCE}/chart/*.h ${SOURCE}/chart/*.cpp)
foreach(file IN LISTS chart_files)
  file(STRINGS ${file} lines
       REGEX "#include \"marketdata/(QRNWorkerThreads|YQ|YQClient|KDSRequest|KDSRequestWriter|MarketDataRouter)\\.h\"")
  foreach(line IN LISTS lines)
    string(APPEND failures "  ${file}: ${line}\n")
  endforeach()
endforeach()

set(program_folders platform foundation studies tools account chart painter controls shell prefs app resources)
foreach(folder IN LISTS program_folders)
  file(GLOB_RECURSE files ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "SetRequestType\\(")
    foreach(line IN LISTS lines)
      string(APPEND failures "  ${file} writes a request outside marketdata/: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "The market data's requests:\n${failures}")
endif()
