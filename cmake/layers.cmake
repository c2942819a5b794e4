# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of the program, lowest layer first. A folder includes headers
# only from itself and from folders before it; folders joined by "|" stand side
# by side and never include each other. A folder's ui/ half may also include
# the ui/ halves of the folders below it; nothing outside ui/ includes a ui/ header.
# The core library is gathered from these folders, and the include check
# (tests/layers) reads this same list.
set(QUILLET_LAYERS base fontcore fontio text link "nvmem|editors" app cli)

# Folders that build programs of their own on top of the core.
set(QUILLET_PROGRAM_FOLDERS cli)

set(QUILLET_CORE_FOLDERS "")
foreach(_layer ${QUILLET_LAYERS})
  string(REPLACE "|" ";" _folders "${_layer}")
  foreach(_folder ${_folders})
    if(NOT _folder IN_LIST QUILLET_PROGRAM_FOLDERS)
      list(APPEND QUILLET_CORE_FOLDERS ${_folder})
    endif()
  endforeach()
endforeach()
