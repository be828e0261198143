# Installation of the desktop integration and the Debian package (cpack).
#
# cmake --install puts the program and zorvikan-bank into bin/ (their own folders' rules), and
# this file adds the desktop entry, the menu icon, the sample test, the man pages and the
# documentation. cpack then makes zorvikan_<version>_<arch>.deb for /usr, depending on the Qt 6
# runtime libraries (found by dpkg-shlibdeps), Qt's platform plugins (the window) and its extra
# picture format plugins (TIFF, ICNS). scripts/package.sh builds it with Debian's build flags and
# checks it with lintian.

if(ZORVIK_GUI)
  # The menu icon: the window icon centred on a square PNG of a standard size.
  set(desktop_icon_size 96)
  set(desktop_icon ${CMAKE_BINARY_DIR}/packaging/zorvikan.png)
  add_executable(zorvik-desktop-icon ${PROJECT_SOURCE_DIR}/packaging/desktop_icon.cpp)
  target_link_libraries(zorvik-desktop-icon PRIVATE Qt6::Gui)
  set_target_properties(zorvik-desktop-icon PROPERTIES AUTOMOC OFF)
  add_custom_command(
    OUTPUT ${desktop_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND zorvik-desktop-icon ${PROJECT_SOURCE_DIR}/src/app/resources/zorvikan.ico
            ${desktop_icon_size} ${desktop_icon}
    DEPENDS zorvik-desktop-icon ${PROJECT_SOURCE_DIR}/src/app/resources/zorvikan.ico
    COMMENT "Drawing the desktop icon"
    VERBATIM)
  add_custom_target(desktop-icon ALL DEPENDS ${desktop_icon})

  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zorvikan.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop_icon}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${desktop_icon_size}x${desktop_icon_size}/apps)

  # The sample test, ready to copy into a writable data folder: its settings name the installed
  # bank by its full path, so the copy reads the bank from here and writes results there.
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
              \"-DBANK=\${sample_folder}/sample.dbf\"
              \"-DOUTPUT=\$ENV{DESTDIR}\${sample_folder}/zsettings.txt\"
              -P ${PROJECT_SOURCE_DIR}/examples/make_settings.cmake
      COMMAND_ERROR_IS_FATAL ANY)
  ")

  # The man pages (packaging/man), kept in step with the programs' --help: the test
  # man_pages_match_help compares them, and this target rewrites their help parts.
  set(man_sync ${PROJECT_SOURCE_DIR}/packaging/man/sync-help.sh)
  add_custom_target(man-pages
    COMMAND bash ${man_sync} update $<TARGET_FILE:zorvikan> $<TARGET_FILE:zorvikan-bank>
    DEPENDS zorvikan zorvikan-bank
    COMMENT "Writing the programs' --help into the man pages"
    VERBATIM)

  # Debian wants the man pages and the changelog compressed with gzip -9n (no name or time in
  # the header, so that the package is the same on every build).
  set(packaging_binary_dir ${CMAKE_BINARY_DIR}/packaging)
  set(compressed_files)
  foreach(source man/zorvikan.1 man/zorvikan-bank.1 changelog)
    get_filename_component(name ${source} NAME)
    set(compressed ${packaging_binary_dir}/${name}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${source}
              ${packaging_binary_dir}/${name}
      COMMAND gzip -9nf ${packaging_binary_dir}/${name}
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
      VERBATIM)
    list(APPEND compressed_files ${compressed})
  endforeach()
  add_custom_target(compressed-docs ALL DEPENDS ${compressed_files})

  install(FILES ${packaging_binary_dir}/zorvikan.1.gz ${packaging_binary_dir}/zorvikan-bank.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # A native package: its changelog is changelog.gz, not changelog.Debian.gz.
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zorvikan)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${packaging_binary_dir}/changelog.gz
                ${PROJECT_SOURCE_DIR}/README.md
          DESTINATION ${doc_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md DESTINATION ${doc_dir}/sample)
endif()

# The package's version is the project's: the changelog must start with its entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
if(NOT changelog_top MATCHES "^zorvikan \\(${version_pattern}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${changelog_top}\": give it an entry "
                      "for version ${PROJECT_VERSION} first")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvikan)
set(CPACK_PACKAGE_VENDOR "Zorvikan")
set(CPACK_PACKAGE_CONTACT "Zorvikan maintainers <maintainers@zorvikan.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Timed multiple-choice tests from a dBase question bank")
# The extended description, lines and paragraphs as they stand in the file.
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zorvikan.example.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
include(CPack)
