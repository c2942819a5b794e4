# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt program: thin windows over quillet_core. Every */ui/ folder adds its
# windows; app/ui/main.cpp is the program's entry.
set(QUILLET_UI_SOURCES "")
foreach(sub ${QUILLET_CORE_FOLDERS})
  file(GLOB _ui CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${sub}/ui/*.cpp ${CMAKE_SOURCE_DIR}/${sub}/ui/*.h)
  list(APPEND QUILLET_UI_SOURCES ${_ui})
endforeach()
list(REMOVE_ITEM QUILLET_UI_SOURCES ${CMAKE_SOURCE_DIR}/app/ui/main.cpp)

add_library(quillet_ui STATIC ${QUILLET_UI_SOURCES})
set_target_properties(quillet_ui PROPERTIES AUTOMOC ON)
target_link_libraries(quillet_ui PUBLIC quillet_core Qt6::Widgets Qt6::PrintSupport)
quillet_sanitize(quillet_ui)

add_executable(quillet ${CMAKE_SOURCE_DIR}/app/ui/main.cpp)
quillet_program_folder(quillet)
target_link_libraries(quillet PRIVATE quillet_ui)
quillet_sanitize(quillet)
