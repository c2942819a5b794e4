# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the shared library's dynamic interface:
#  - the defined dynamic symbols are exactly the thirteen exports, undecorated
#    and unversioned;
#  - every other symbol it needs comes from the C library or the maths library;
#  - it needs no shared library but libc and libm.
# Usage: cmake -DLIB=<path> -DNM=<nm> -DREADELF=<readelf> -P check_exports.cmake
set(expected CHRVAL1 CHRVAL2 FFT32 FFTK32 FFTP32 InpB InpD InpW OutB OutD OutW VALCHR1 VALCHR2)

execute_process(COMMAND ${NM} -D --defined-only ${LIB}
  OUTPUT_VARIABLE defined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${defined}")
set(names "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.+)$")
    message(FATAL_ERROR "unexpected nm line: ${line}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL "T")
    message(FATAL_ERROR "exported symbol is not code: ${line}")
  endif()
  list(APPEND names "${CMAKE_MATCH_2}")
endforeach()
list(SORT names)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exports are\n  ${names}\nexpected\n  ${expected}")
endif()

execute_process(COMMAND ${NM} -D --undefined-only ${LIB}
  OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${undefined}")
foreach(line IN LISTS lines)
  # Strong references must be versioned C library symbols; weak ones are the
  # usual start-up hooks.
  if(line MATCHES "^ *U " AND NOT line MATCHES "@GLIBC_")
    message(FATAL_ERROR "needs a symbol outside libc/libm: ${line}")
  endif()
endforeach()

execute_process(COMMAND ${READELF} -d ${LIB}
  OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIB}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[([^]]+)\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" lib "${entry}")
  if(NOT lib MATCHES "^lib(c|m)\\.so\\.[0-9]+$")
    message(FATAL_ERROR "depends on ${lib}")
  endif()
endforeach()
if(NOT needed MATCHES "\\[libc\\.so\\.[0-9]+\\]")
  message(FATAL_ERROR "not linked against libc: ${needed}")
endif()
message(STATUS "exports: ${names}; needs: ${needed}")
