# SPDX-License-Identifier: GPL-3.0-or-later
# An installed copy: one program folder (lib/quillet) with both programs, the
# port library, a model table and the marker that sends each user's settings
# to their own folder; launchers in bin/; a menu entry and an icon.
set(QUILLET_INSTALL_FOLDER lib/quillet)

foreach(_target quillet quillet-cli velport virtual-printer)
  if(TARGET ${_target})
    install(TARGETS ${_target} RUNTIME DESTINATION ${QUILLET_INSTALL_FOLDER}
                               LIBRARY DESTINATION ${QUILLET_INSTALL_FOLDER})
  endif()
endforeach()
install(FILES ${QUILLET_EMPTY_MODELS} DESTINATION ${QUILLET_INSTALL_FOLDER} RENAME Models.Dat)
file(WRITE ${CMAKE_BINARY_DIR}/quillet.installed
     "This copy keeps each user's settings in $XDG_CONFIG_HOME/quillet.\n")
install(FILES ${CMAKE_BINARY_DIR}/quillet.installed DESTINATION ${QUILLET_INSTALL_FOLDER})

set(_launchers quillet-cli)
if(TARGET quillet)
  list(APPEND _launchers quillet)
endif()
if(TARGET virtual-printer)
  list(APPEND _launchers virtual-printer)
endif()
foreach(QUILLET_LAUNCHED ${_launchers})
  set(_launcher ${CMAKE_BINARY_DIR}/launchers/${QUILLET_LAUNCHED})
  if(QUILLET_LAUNCHED STREQUAL "virtual-printer")
    set(_launcher ${CMAKE_BINARY_DIR}/launchers/quillet-virtual-printer)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/launcher.in ${_launcher} @ONLY)
  install(PROGRAMS ${_launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

if(TARGET quillet)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillet.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillet.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # File managers open hex font files with the program.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillet-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quillet.xml)
endif()

# cpack -G DEB: the package's dependencies come from its shared libraries.
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "Quillet Works")
set(CPACK_PACKAGE_CONTACT "Quillet Works <support@quillet.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Design a receipt printer's download characters and write them into its NV memory")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
