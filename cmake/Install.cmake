# Installing Paragrid as a desktop program.
#
# The program finds its companion files (HAND-M.CUR, drag.ico, Samples/, skins, ...) in the folder of
# its own executable, so the executables and the whole assets/ content go into one program folder.
# bin/ gets symbolic links into that folder; the kernel reports the link's target as the running
# executable, so QCoreApplication::applicationDirPath() is the program folder even when the program
# was started through the link.
#
# Layout (PREFIX = CMAKE_INSTALL_PREFIX, or the --prefix given to `cmake --install`):
#   program folder   PREFIX/lib/paragrid, or PARAGRID_INSTALL_PROGRAMDIR: a relative value is taken
#                    below PREFIX, an absolute one is used as it is
#   links            PREFIX/bin/paragrid, PREFIX/bin/paragrid-import
#   desktop entry    PREFIX/share/applications/paragrid.desktop
#   icons            PREFIX/share/icons/hicolor/<N>x<N>/apps/paragrid.png (32, 48, 128, 256)
#   manual page      PREFIX/share/man/man1/paragrid-import.1
#
# Every default path is relative, so a prefix given at install time moves the whole install:
# `cmake --install build --prefix ~/.local` needs no root and writes nothing outside ~/.local.

include(GNUInstallDirs)

set(PARAGRID_INSTALL_PROGRAMDIR "lib/paragrid" CACHE STRING
  "Program folder: relative to the install prefix (the default, lib/paragrid), or absolute")
set(paragrid_program_dir "${PARAGRID_INSTALL_PROGRAMDIR}")
if(NOT paragrid_program_dir)
  set(paragrid_program_dir "lib/paragrid")
endif()

set(paragrid_executables paragrid)
if(TARGET paragrid-import)
  list(APPEND paragrid_executables paragrid-import)
endif()

install(TARGETS ${paragrid_executables} RUNTIME DESTINATION "${paragrid_program_dir}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${paragrid_program_dir}")

# The links are made at install time, so that `--prefix` and DESTDIR both count. They are relative,
# so a staged tree (DESTDIR, the package build) resolves inside itself.
foreach(executable IN LISTS paragrid_executables)
  install(CODE "
    set(program_dir \"${paragrid_program_dir}\")
    if(NOT IS_ABSOLUTE \"\${program_dir}\")
      set(program_dir \"\${CMAKE_INSTALL_PREFIX}/\${program_dir}\")
    endif()
    set(bin_dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(RELATIVE_PATH target \"\${bin_dir}\" \"\${program_dir}/${executable}\")
    set(link \"\$ENV{DESTDIR}\${bin_dir}/${executable}\")
    message(STATUS \"Linking: \${link} -> \${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${bin_dir}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin_dir}/${executable}\")
  ")
endforeach()

install(FILES "${CMAKE_SOURCE_DIR}/packaging/paragrid.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 32 48 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/assets/icons/paragrid-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME paragrid.png)
endforeach()
if(TARGET paragrid-import)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/paragrid-import.1"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# The install test reads the layout from here (tests/ is configured before this file runs).
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/paragrid-install-layout.cmake" CONTENT [[
set(PARAGRID_LAYOUT_PREFIX "@CMAKE_INSTALL_PREFIX@")
set(PARAGRID_LAYOUT_PROGRAM_DIR "@paragrid_program_dir@")
set(PARAGRID_LAYOUT_BIN_DIR "@CMAKE_INSTALL_BINDIR@")
set(PARAGRID_LAYOUT_DATA_DIR "@CMAKE_INSTALL_DATADIR@")
set(PARAGRID_LAYOUT_MAN_DIR "@CMAKE_INSTALL_MANDIR@")
set(PARAGRID_LAYOUT_EXECUTABLES "@paragrid_executables@")
set(PARAGRID_LAYOUT_ASSETS_DIR "@CMAKE_SOURCE_DIR@/assets")
]] @ONLY)

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
