# Converts a plain-text document into HTML held in a C++ string literal, for
# the program to show: the first paragraph becomes the heading, blank lines
# separate paragraphs, and &, < and > are escaped.
#   cmake -DINPUT=<text file> -DOUTPUT=<.inc file> -P QrnTextToHtml.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "&" "&amp;" text "${text}")
string(REPLACE "<" "&lt;" text "${text}")
string(REPLACE ">" "&gt;" text "${text}")
string(STRIP "${text}" text)
# Paragraphs: split on blank lines into a CMake list. The list reads ";" as
# its separator, "\;" as an escaped one and ignores separators inside "[...]",
# so these characters wait behind markers holding "<", which the text can no
# longer contain, and come back once the paragraphs are joined.
string(REPLACE "\\" "<qrn-backslash>" text "${text}")
string(REPLACE ";" "<qrn-semicolon>" text "${text}")
string(REPLACE "[" "<qrn-open-bracket>" text "${text}")
string(REPLACE "]" "<qrn-close-bracket>" text "${text}")
string(REGEX REPLACE "\n[ \t]*\n+" ";" paragraphs "${text}")
set(html "")
set(first TRUE)
foreach(paragraph IN LISTS paragraphs)
  string(REPLACE "\n" " " paragraph "${paragraph}")
  if(first)
    string(APPEND html "<h3>${paragraph}</h3>\n")
    set(first FALSE)
  else()
    string(APPEND html "<p>${paragraph}</p>\n")
  endif()
endforeach()
string(REPLACE "<qrn-backslash>" "\\" html "${html}")
string(REPLACE "<qrn-semicolon>" ";" html "${html}")
string(REPLACE "<qrn-open-bracket>" "[" html "${html}")
string(REPLACE "<qrn-close-bracket>" "]" html "${html}")
string(FIND "${html}" ")qrnhtml\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's end marker")
endif()
file(WRITE "${OUTPUT}.new" "R\"qrnhtml(${html})qrnhtml\"\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
