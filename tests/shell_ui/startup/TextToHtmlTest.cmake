# Runs the build's text-to-HTML conversion on a text holding every character
# CMake lists treat specially and on HTML's own, and compares the result.
#   cmake -DCONVERTER=<QrnTextToHtml.cmake> -DWORK=<folder> -P TextToHtmlTest.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${WORK}")
set(input "${WORK}/text-to-html-input.txt")
set(output "${WORK}/text-to-html-output.inc")
file(REMOVE "${output}")
string(CONCAT text
  "Title; with [brackets\r\n"
  "\r\n"
  "An update is installed; the program never runs it.\n"
  "A second line & <tags>.\n"
  "\n"
  "\n"
  "Open [bracket; then a back\\slash\\\n"
  "   \n"
  "Last]; paragraph;\n")
file(WRITE "${input}" "${text}")
execute_process(COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -P "${CONVERTER}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the conversion failed: ${result}")
endif()
file(READ "${output}" actual)
string(CONCAT expected
  "R\"qrnhtml(<h3>Title; with [brackets</h3>\n"
  "<p>An update is installed; the program never runs it. A second line &amp; &lt;tags&gt;.</p>\n"
  "<p>Open [bracket; then a back\\slash\\</p>\n"
  "<p>Last]; paragraph;</p>\n"
  ")qrnhtml\"\n")
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "converted text differs.\nExpected:\n${expected}\nActual:\n${actual}")
endif()
message(STATUS "text-to-HTML conversion as expected")
