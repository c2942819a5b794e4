# SPDX-License-Identifier: GPL-3.0-or-later
# The distribution's hardening (what dpkg-buildflags gives with hardening=+all):
# stack protector and clash protection, control-flow protection, format
# checks, fortified libc calls, position-independent executables, read-only
# relocations bound at load time. Sanitizer and fuzz builds are test builds
# and keep their own instrumentation; fortification needs an optimizing build.
option(QUILLET_HARDEN "Build with the distribution's hardening flags" ON)
if(QUILLET_HARDEN AND NOT QUILLET_SANITIZE AND NOT QUILLET_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
                      -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    add_compile_options(-fcf-protection)
  endif()
  # Undefined first: some compilers predefine another level.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
