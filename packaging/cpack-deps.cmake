# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it packs a .deb: the package's Depends from the shared
# libraries its programs and port library need, as dpkg-shlibdeps finds them.
# QUILLET_DEPS_BINARIES (the built files) and QUILLET_DEPS_WORK (a scratch
# folder) come from the build.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_DEPENDS)
  find_program(_shlibdeps dpkg-shlibdeps)
  if(NOT _shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps (dpkg-dev) is needed to find the package's dependencies")
  endif()
  file(REMOVE_RECURSE ${QUILLET_DEPS_WORK})
  file(MAKE_DIRECTORY ${QUILLET_DEPS_WORK}/debian)
  file(WRITE ${QUILLET_DEPS_WORK}/debian/control
       "Source: quillet\n\nPackage: quillet\nArchitecture: any\n")
  execute_process(COMMAND ${_shlibdeps} -O --ignore-missing-info ${QUILLET_DEPS_BINARIES}
                  WORKING_DIRECTORY ${QUILLET_DEPS_WORK}
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR NOT _out MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${_err}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
