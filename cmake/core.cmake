# SPDX-License-Identifier: GPL-3.0-or-later
# quillet_core: every algorithm and all program state, standard C++ only.
# Sources are gathered per subsystem folder; the Qt halves under */ui/ are left out.
set(QUILLET_CORE_SOURCES "")
foreach(sub ${QUILLET_CORE_FOLDERS})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${sub}/*.cpp)
  list(APPEND QUILLET_CORE_SOURCES ${_src})
endforeach()

add_library(quillet_core STATIC ${QUILLET_CORE_SOURCES})
target_include_directories(quillet_core PUBLIC ${CMAKE_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(quillet_core PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)
# The serial service runs over libserialport.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSERIALPORT REQUIRED IMPORTED_TARGET libserialport)
target_link_libraries(quillet_core PRIVATE PkgConfig::LIBSERIALPORT)
# Glyphs from any font go through FreeType; sheets are written with libpng.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET GLOBAL freetype2)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
target_link_libraries(quillet_core PRIVATE PkgConfig::FREETYPE PkgConfig::LIBPNG)
# Text in other scripts: ICU for composed forms, clusters, direction and Arabic
# forms; HarfBuzz over FreeType to draw a cluster.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET GLOBAL icu-uc icu-i18n)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET GLOBAL harfbuzz)
target_link_libraries(quillet_core PRIVATE PkgConfig::ICU PkgConfig::HARFBUZZ)
# Proof sheets are written as PDF with Cairo, which needs no window system.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET GLOBAL cairo-pdf)
target_link_libraries(quillet_core PRIVATE PkgConfig::CAIRO)
# The sample line's stand-in for the printer's own characters is the system's
# monospaced font, found through fontconfig.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
target_link_libraries(quillet_core PRIVATE PkgConfig::FONTCONFIG)
quillet_sanitize(quillet_core)
if(QUILLET_SANITIZE)
  target_link_options(quillet_core INTERFACE ${QUILLET_SAN_FLAGS})
  target_sources(quillet_core INTERFACE ${CMAKE_SOURCE_DIR}/cmake/lsan_suppressions.cpp)
endif()

# A model table holding the header alone, so that a fresh start is not locked.
# An existing table (models registered in the build folder) is never replaced.
set(QUILLET_EMPTY_MODELS ${CMAKE_BINARY_DIR}/Models.Dat.empty)
string(TIMESTAMP _models_stamp "%m-%d-%Y   %H:%M:%S")
file(WRITE ${QUILLET_EMPTY_MODELS} "QL    Model data for Quillet   ${_models_stamp}\r\n")
file(MAKE_DIRECTORY ${QUILLET_BIN_DIR})
if(NOT EXISTS ${QUILLET_BIN_DIR}/Models.Dat)
  file(COPY_FILE ${QUILLET_EMPTY_MODELS} ${QUILLET_BIN_DIR}/Models.Dat)
endif()

# The core stays free of Qt: a Qt include outside */ui/ is a configure error.
foreach(_f ${QUILLET_CORE_SOURCES})
  get_filename_component(_dir ${_f} DIRECTORY)
  file(GLOB _hdrs ${_dir}/*.h)
  foreach(_h ${_f} ${_hdrs})
    file(STRINGS ${_h} _qt REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
    if(_qt)
      message(FATAL_ERROR "${_h} includes Qt, but belongs to the headless core")
    endif()
  endforeach()
endforeach()
