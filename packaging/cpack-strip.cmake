# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack once it has installed and stripped the files: also drops the
# compiler's .comment and .note sections, which a Debian build removes too.
if(NOT CPACK_QUILLET_OBJCOPY)
  return()
endif()
file(GLOB_RECURSE _files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(_file ${_files})
  if(IS_SYMLINK ${_file})
    continue()
  endif()
  file(READ ${_file} _magic LIMIT 4 HEX)
  if(_magic STREQUAL "7f454c46")
    execute_process(COMMAND ${CPACK_QUILLET_OBJCOPY} --remove-section=.comment
                            --remove-section=.note ${_file} RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "objcopy failed on ${_file}")
    endif()
  endif()
endforeach()
