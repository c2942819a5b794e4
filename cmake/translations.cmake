# SPDX-License-Identifier: GPL-3.0-or-later
# The programs' texts in other languages: gettext catalogues under po/, one
# per language named in po/LINGUAS, compiled into share/locale of the build
# tree (where the programs find them from bin/) and of the installed copy.
find_program(QUILLET_XGETTEXT xgettext REQUIRED)
find_program(QUILLET_MSGFMT msgfmt REQUIRED)
find_program(QUILLET_MSGMERGE msgmerge REQUIRED)
# Debian's Python, which has the catalogue library (python3-polib).
find_program(QUILLET_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(QUILLET_PO_DIR ${CMAKE_SOURCE_DIR}/po)
file(STRINGS ${QUILLET_PO_DIR}/LINGUAS QUILLET_LANGUAGES REGEX "^[^#]")
string(REPLACE " " ";" QUILLET_LANGUAGES "${QUILLET_LANGUAGES}")

# Every source the programs' texts come from, the Qt halves included.
set(_text_sources "")
foreach(_folder ${QUILLET_CORE_FOLDERS} ${QUILLET_PROGRAM_FOLDERS})
  file(GLOB _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/${_folder}/*.h ${CMAKE_SOURCE_DIR}/${_folder}/ui/*.cpp
       ${CMAKE_SOURCE_DIR}/${_folder}/ui/*.h)
  list(APPEND _text_sources ${_found})
endforeach()
list(SORT _text_sources)
set(QUILLET_TEXT_SOURCES ${_text_sources} CACHE INTERNAL "")

set(QUILLET_DESKTOP_ENTRY ${CMAKE_SOURCE_DIR}/packaging/quillet.desktop)
set(QUILLET_METAINFO ${CMAKE_SOURCE_DIR}/packaging/example.quillet.Quillet.metainfo.xml)
set(QUILLET_POT ${CMAKE_BINARY_DIR}/po/quillet.pot)

# The catalogue template, taken from the sources as they are now.
add_custom_command(
  OUTPUT ${QUILLET_POT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/extract-texts.sh ${QUILLET_POT} ${CMAKE_SOURCE_DIR}
          ${QUILLET_DESKTOP_ENTRY} ${QUILLET_METAINFO} ${QUILLET_TEXT_SOURCES}
  DEPENDS ${QUILLET_TEXT_SOURCES} ${QUILLET_DESKTOP_ENTRY} ${QUILLET_METAINFO}
          ${CMAKE_SOURCE_DIR}/scripts/extract-texts.sh
  COMMENT "Taking the programs' texts from the sources"
  VERBATIM)

# Fails the build when a shipped catalogue lacks a text of the sources or a
# translation loses one of its %1 places or its access key.
set(_checked ${CMAKE_BINARY_DIR}/po/checked.stamp)
set(_po_files "")
foreach(_lang ${QUILLET_LANGUAGES})
  list(APPEND _po_files ${QUILLET_PO_DIR}/${_lang}.po)
endforeach()
add_custom_command(
  OUTPUT ${_checked}
  COMMAND ${QUILLET_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/check-catalogues.py ${QUILLET_POT}
          ${_po_files}
  COMMAND ${CMAKE_COMMAND} -E touch ${_checked}
  DEPENDS ${QUILLET_POT} ${_po_files} ${CMAKE_SOURCE_DIR}/scripts/check-catalogues.py
  COMMENT "Checking the catalogues against the sources"
  VERBATIM)

set(_catalogues "")
foreach(_lang ${QUILLET_LANGUAGES})
  set(_mo ${CMAKE_BINARY_DIR}/share/locale/${_lang}/LC_MESSAGES/quillet.mo)
  add_custom_command(
    OUTPUT ${_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/locale/${_lang}/LC_MESSAGES
    COMMAND ${QUILLET_MSGFMT} --check --output-file=${_mo} ${QUILLET_PO_DIR}/${_lang}.po
    DEPENDS ${QUILLET_PO_DIR}/${_lang}.po
    VERBATIM)
  list(APPEND _catalogues ${_mo})
  install(FILES ${_mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${_lang}/LC_MESSAGES)
endforeach()

# The menu entry and the AppStream file with their translations merged in.
set(QUILLET_DESKTOP_BUILT ${CMAKE_BINARY_DIR}/packaging/quillet.desktop)
set(QUILLET_METAINFO_BUILT ${CMAKE_BINARY_DIR}/packaging/example.quillet.Quillet.metainfo.xml)
add_custom_command(
  OUTPUT ${QUILLET_DESKTOP_BUILT} ${QUILLET_METAINFO_BUILT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${QUILLET_MSGFMT} --desktop --template=${QUILLET_DESKTOP_ENTRY} -d ${QUILLET_PO_DIR}
          --output-file=${QUILLET_DESKTOP_BUILT}
  COMMAND ${QUILLET_MSGFMT} --xml --template=${QUILLET_METAINFO} -d ${QUILLET_PO_DIR}
          --output-file=${QUILLET_METAINFO_BUILT}
  DEPENDS ${QUILLET_DESKTOP_ENTRY} ${QUILLET_METAINFO} ${_po_files} ${QUILLET_PO_DIR}/LINGUAS
  VERBATIM)

add_custom_target(translations ALL DEPENDS ${_checked} ${_catalogues} ${QUILLET_DESKTOP_BUILT}
                                           ${QUILLET_METAINFO_BUILT})

# For translators: the template in po/ and every catalogue brought up to date.
add_custom_target(
  update-po
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLET_POT} ${QUILLET_PO_DIR}/quillet.pot
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/update-po.sh ${QUILLET_PO_DIR} ${QUILLET_LANGUAGES}
  DEPENDS ${QUILLET_POT}
  VERBATIM)
