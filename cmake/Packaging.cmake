# The Debian package, built by `cpack` from the install rules in Install.cmake:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARAGRID_BUILD_TESTS=OFF
#   cmake --build build-release && cpack --config build-release/CPackConfig.cmake -B build-release
# It installs below /usr: the program folder /usr/lib/paragrid (or PARAGRID_INSTALL_PROGRAMDIR), the
# links in /usr/bin, the menu entry and the icons in /usr/share.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME paragrid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Paragrid developers")
set(CPACK_PACKAGE_CONTACT "Paragrid developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Imports the contents of many word-processor documents into a spreadsheet")
set(CPACK_PACKAGE_DESCRIPTION
  "Paragrid collects .docx, .docm, .dotx, .dotm, .odt, .doc, .rtf and text documents in a list and
imports their text (or text and pictures) into a spreadsheet, one row per line, optionally split into
columns. The result is saved as .xlsx or .csv. paragrid-import does the same without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Stage with DESTDIR so that an absolute PARAGRID_INSTALL_PROGRAMDIR lands in the package too.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Paragrid developers")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian 12 runtime libraries we link, plus the fonts the result window and the .xlsx writer
# assume. The Qt platform plugins (xcb, offscreen) come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libgcc-s1, libstdc++6 (>= 12), libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libzip4, libdeflate0, libssl3, libpugixml1v5, libxlsxwriter4, libuchardet0, libgumbo1, librevenge-0.0-0, libwpd-0.10-10, libwps-0.4-4, fonts-liberation")
# Chinese, Japanese and Korean text, and Arabic, Hebrew and the other scripts, drawn with real glyphs in the
# result window; xdg-utils opens a result in the desktop's spreadsheet program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, desktop-file-utils, fonts-noto-cjk, fonts-noto-core, xdg-utils")

include(CPack)
