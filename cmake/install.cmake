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
  install(FILES ${QUILLET_DESKTOP_BUILT}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillet.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # File managers open hex font files with the program.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillet-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quillet.xml)
  install(FILES ${QUILLET_METAINFO_BUILT}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion/quillet-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages and the package's changelog, compressed as Debian keeps them
# (no name or time stamp in the gzip header, so that builds are reproducible).
# The package revision: raise it (and add a changelog entry) for each release
# of the package.
set(QUILLET_DEB_RELEASE 2)
set(QUILLET_DEB_VERSION ${PROJECT_VERSION}-${QUILLET_DEB_RELEASE})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
               @ONLY)
set(_compressed "")
foreach(_page quillet quillet-cli quillet-virtual-printer)
  list(APPEND _compressed ${CMAKE_SOURCE_DIR}/packaging/man/${_page}.1)
endforeach()
list(APPEND _compressed ${CMAKE_BINARY_DIR}/packaging/changelog)
set(_gz_files "")
foreach(_file ${_compressed})
  get_filename_component(_name ${_file} NAME)
  set(_gz ${CMAKE_BINARY_DIR}/packaging/${_name}.gz)
  add_custom_command(OUTPUT ${_gz}
                     COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${_file} ${_gz}
                     DEPENDS ${_file} VERBATIM)
  list(APPEND _gz_files ${_gz})
endforeach()
add_custom_target(quillet_docs ALL DEPENDS ${_gz_files})
foreach(_page quillet quillet-cli quillet-virtual-printer)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${_page}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/quillet)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${_doc})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${_doc}
        RENAME changelog.Debian.gz)

# cpack -G DEB. The port library lives in the program's own folder, where
# the dynamic linker never looks: cpack's own dependency scan would add
# ldconfig calls for it (and a postrm that leaves the package in state "rc"
# after removal), so the dependencies are found by cpack-deps.cmake instead.
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "Quillet Works")
set(CPACK_PACKAGE_CONTACT "Quillet Works <support@quillet.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quillet.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "receipt printer download character designer")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillet designs the user-defined download characters (codes 80h to FFh,
Font-A and Font-B) of a receipt printer with a non-volatile (NV) user
memory. The user draws up to 128 glyphs for each of the printer's two font
sizes, keeps them in hex font files (*.cgh), writes the whole set into the
printer's NV user memory, reads glyphs back, verifies them or clears the
memory, over a serial line, a USB printer, a network print port or a PC
parallel port. Glyphs can be imported from any font FreeType reads and
exported as PNG sheets or BDF fonts.

The package also holds quillet-cli, which does the same transfers from
scripts and updates many printers in one run, quillet-virtual-printer,
an emulated printer for work without hardware, and the Ansible collection
quillet.printer, which keeps the glyphs of the printers of many machines
as declared.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_QUILLET_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/cpack-strip.cmake)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLET_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Fonts to import from; FreeSerif draws Vietnamese, Thai, Arabic and Hebrew
# in one file, for import --text; Qt's own dialogs (files, message box
# buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-freefont-ttf, qt6-translations-l10n")
# The collection runs on the machine that runs the playbooks.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ansible-core)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(_deps_binaries "")
foreach(_target quillet quillet-cli velport virtual-printer)
  if(TARGET ${_target})
    list(APPEND _deps_binaries "$<TARGET_FILE:${_target}>")
  endif()
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/cpack-deps.cmake
     CONTENT "set(QUILLET_DEPS_BINARIES \"${_deps_binaries}\")
set(QUILLET_DEPS_WORK \"${CMAKE_BINARY_DIR}/packaging/shlibdeps\")
include(\"${CMAKE_SOURCE_DIR}/packaging/cpack-deps.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/cpack-deps.cmake)
include(CPack)
