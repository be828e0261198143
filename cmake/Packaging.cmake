# SPDX-License-Identifier: GPL-3.0-or-later
# Installation of the desktop integration, the sample test, the man pages and the documentation.
#
# cmake --install puts the program and zorvikan-bank into bin/ (their own folders' rules), and
# this file adds the desktop entry, the menu icon (scalable and the usual hicolor sizes), the
# sample test, the man pages and the documentation. The Debian package (debian/, built by
# scripts/package.sh with dpkg-buildpackage) installs through these rules; debhelper adds the
# copyright file and the changelog and compresses what Debian wants compressed.

if(NOT ZORVIK_GUI)
  return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/zorvikan.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The menu icon: the SVG for any size, and PNGs rendered from it for the desktops and menus that
# look for a fixed size first. rsvg-convert writes no date or other varying chunk into a PNG, so
# the same SVG gives the same bytes on every build.
find_program(ZORVIK_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${PROJECT_SOURCE_DIR}/packaging/icons/zorvikan.svg)
set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${icon_svg} DESTINATION ${icon_dir}/scalable/apps)
set(icon_pngs)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/zorvikan.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
    COMMAND ${ZORVIK_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_svg}
    DEPENDS ${icon_svg}
    VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
endforeach()
add_custom_target(desktop-icons ALL DEPENDS ${icon_pngs})

# The sample test, ready to copy into a writable data folder: its settings name the bank by its
# plain name, so that a copy of the folder reads its own bank and writes its results beside it.
set(sample_install_dir ${CMAKE_INSTALL_DATADIR}/zorvikan/sample)
install(FILES ${CMAKE_BINARY_DIR}/examples/data/sample.dbf ${CMAKE_BINARY_DIR}/examples/data/sample.dbt
              ${PROJECT_SOURCE_DIR}/examples/sample.gift
        DESTINATION ${sample_install_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/pictures/ DESTINATION ${sample_install_dir}/pictures
        FILES_MATCHING PATTERN "*.png" PATTERN "*.bmp" PATTERN "*.xpm" PATTERN "*.jpg"
        PATTERN "*.tif" PATTERN "*.ppm" PATTERN "*.ico")
install(CODE "
  set(sample_folder \"\${CMAKE_INSTALL_PREFIX}/${sample_install_dir}\")
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" -DTEMPLATE=${PROJECT_SOURCE_DIR}/examples/zsettings.txt
            -DBANK=sample.dbf
            \"-DOUTPUT=\$ENV{DESTDIR}\${sample_folder}/zsettings.txt\"
            -P ${PROJECT_SOURCE_DIR}/examples/make_settings.cmake
    COMMAND_ERROR_IS_FATAL ANY)
")

# The man pages, written by the build from packaging/man/*.1.in (tools/bank, target man-pages).
install(FILES ${CMAKE_BINARY_DIR}/packaging/man/zorvikan.1
              ${CMAKE_BINARY_DIR}/packaging/man/zorvikan-bank.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zorvikan)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md DESTINATION ${doc_dir}/sample)

# The package's version is the project's: debian/changelog must start with its entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_top LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
if(NOT changelog_top MATCHES "^zorvikan \\(${version_pattern}\\) ")
  message(FATAL_ERROR "debian/changelog starts with \"${changelog_top}\": give it an entry "
                      "for version ${PROJECT_VERSION} first")
endif()
