# Writes the console code pages' tables (OUT, a C++ source) from the C library's iconv: for each
# OEM code page the Unicode character of every byte from 0x80 to 0xFF (0 where the code page has
# none) and its ASCII transliteration, the stand-in for a terminal that is not UTF-8. Bytes 0x20
# to 0x7E are checked to be ASCII in every code page. The tables it made are kept in the tree
# (src/console/code_page_tables.cpp), so that they can be read and diffed; CI makes them again
# and compares. To make them again after a change here:
#   cmake -DOUT=src/console/code_page_tables.cpp -P cmake/code_pages.cmake
# Needs the iconv, printf and od programs of the host.
cmake_minimum_required(VERSION 3.20)

# The code pages: number and iconv's name, in order of number.
set(code_pages
  437 IBM437  737 CP737   775 CP775   850 IBM850  852 IBM852  855 IBM855  857 IBM857
  858 IBM858  860 IBM860  861 IBM861  862 IBM862  863 IBM863  865 IBM865  866 IBM866
  869 IBM869)

find_program(ICONV iconv)
find_program(PRINTF printf)
find_program(OD od)
if(NOT ICONV OR NOT PRINTF OR NOT OD)
  message(FATAL_ERROR "The code page tables need the iconv, printf and od programs")
endif()

# The bytes 0x20-0x7E and 0x80-0xFF, each on a line of its own, as printf's format.
set(format "")
foreach(byte RANGE 32 255)
  if(NOT byte EQUAL 127)
    math(EXPR hex "${byte}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex}" 2 -1 digits)
    string(LENGTH "${digits}" n)
    if(n EQUAL 1)
      set(digits "0${digits}")
    endif()
    string(APPEND format "\\x${digits}\\n")
  endif()
endforeach()

# The lines of printf's bytes converted by iconv to target, as a list of hex numbers of the
# unit (od's output: x4 for UTF-32 in the host's order, x1 for bytes).
# iconv -c leaves out what the code page lacks, so such a line stays empty; its
# transliteration follows the C.UTF-8 locale's rules (the C locale's would make every letter ?).
function(convert name target unit out_var)
  execute_process(
    COMMAND ${PRINTF} "${format}"
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${ICONV} -c -f ${name} -t ${target}
    COMMAND ${OD} -An -v -t${unit}
    OUTPUT_VARIABLE dump
    RESULT_VARIABLE results)
  string(REGEX MATCHALL "[0-9a-f]+" bytes "${dump}")
  set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()

# The 128 values of a table in lines of eight, each line led by the byte it starts at.
function(lines_of_eight values out_var)
  set(text "")
  set(byte 128)
  set(line "")
  foreach(value IN LISTS values)
    math(EXPR column "${byte} % 8")
    if(column EQUAL 0)
      math(EXPR hex "${byte}" OUTPUT_FORMAT HEXADECIMAL)
      string(TOUPPER "${hex}" hex)
      string(REPLACE "0X" "" hex "${hex}")
      set(line "         /* ${hex} */")
    endif()
    string(APPEND line " ${value},")
    if(column EQUAL 7)
      string(APPEND text "${line}\n")
    endif()
    math(EXPR byte "${byte} + 1")
  endforeach()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

set(rows "")
list(LENGTH code_pages length)
math(EXPR last "${length} - 1")
foreach(at RANGE 0 ${last} 2)
  math(EXPR name_at "${at} + 1")
  list(GET code_pages ${at} number)
  list(GET code_pages ${name_at} name)

  # Unicode, one UTF-32 word a character, lines ended by a newline.
  convert(${name} UTF-32 x4 words)
  set(byte 32)
  set(current "")
  set(unicode "")
  foreach(word IN LISTS words)
    if(word STREQUAL "0000feff")
      # iconv's byte-order mark: od read the words in the host's order.
      continue()
    elseif(word STREQUAL "0000000a")
      if(current STREQUAL "")
        set(current "0")
      endif()
      if(byte LESS 127)
        math(EXPR ascii "0x${current}")
        if(NOT ascii EQUAL byte)
          message(FATAL_ERROR "iconv: ${name} byte ${byte} is not ASCII")
        endif()
      else()
        string(LENGTH "${current}" digits)
        while(digits LESS 4)
          set(current "0${current}")
          math(EXPR digits "${digits} + 1")
        endwhile()
        list(APPEND unicode "0x${current}")
      endif()
      math(EXPR byte "${byte} + 1")
      if(byte EQUAL 127)
        set(byte 128)
      endif()
      set(current "")
    elseif(NOT current STREQUAL "")
      message(FATAL_ERROR "iconv: ${name} byte ${byte} is more than one character")
    else()
      string(REGEX MATCH "[1-9a-f][0-9a-f]*$" current "${word}")
    endif()
  endforeach()
  list(LENGTH unicode defined)
  if(NOT defined EQUAL 128)
    message(FATAL_ERROR "iconv: ${name} gave ${defined} characters of the upper half, not 128")
  endif()

  # The ASCII transliteration: a single printable character, else none.
  convert(${name} ASCII//TRANSLIT x1 letters)
  set(ascii "")
  set(line "")
  set(byte 32)
  foreach(b IN LISTS letters)
    if(b STREQUAL "0a")
      list(LENGTH line n)
      set(stand_in "0")
      if(n EQUAL 1 AND NOT line STREQUAL "3f")
        math(EXPR value "0x${line}")
        if(value GREATER 32 AND value LESS 127)
          string(ASCII ${value} letter)
          if(letter STREQUAL "'" OR letter STREQUAL "\\")
            set(letter "\\${letter}")
          endif()
          set(stand_in "'${letter}'")
        endif()
      endif()
      if(byte GREATER 127)
        list(APPEND ascii "${stand_in}")
      endif()
      math(EXPR byte "${byte} + 1")
      if(byte EQUAL 127)
        set(byte 128)
      endif()
      set(line "")
    else()
      list(APPEND line "${b}")
    endif()
  endforeach()
  list(LENGTH ascii defined)
  if(NOT defined EQUAL 128)
    message(FATAL_ERROR "iconv: ${name} gave ${defined} transliterations, not 128")
  endif()

  lines_of_eight("${unicode}" unicode_text)
  lines_of_eight("${ascii}" ascii_text)
  string(APPEND rows "    {${number},\n     \"${name}\",\n     {\n${unicode_text}     },\n     {\n${ascii_text}     }},\n")
endforeach()

math(EXPR page_count "${length} / 2")
file(WRITE "${OUT}.new" "// The code pages' tables, made by cmake/code_pages.cmake from the C library's iconv and kept
// here to be read and diffed: not to be edited by hand (CI makes them again and compares).
#include \"console/code_page_tables.hpp\"

namespace kz {

// BEGIN codegen
// clang-format off
const std::array<code_page_table, code_page_count> code_page_tables = {{
${rows}}};
// clang-format on
// END codegen

}  // namespace kz
")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
if(NOT page_count EQUAL 15)
  message(FATAL_ERROR "code_page_count in code_page_tables.hpp is 15, the list has ${page_count}")
endif()
