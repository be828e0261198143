# Installation of the desktop integration and the Debian package (cpack).
#
# cmake --install puts the program and zorvikan-bank into bin/ (their own folders' rules), and
# this file adds the desktop entry, the menu icon and the sample test. cpack then makes
# zorvikan_<version>_<arch>.deb for /usr, depending on the Qt 6 runtime libraries (found by
# dpkg-shlibdeps) and Qt's extra picture format plugins (TIFF, ICNS).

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
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvikan)
set(CPACK_PACKAGE_VENDOR "Zorvikan")
set(CPACK_PACKAGE_CONTACT "Zorvikan maintainers <maintainers@zorvikan.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Timed multiple-choice tests from a dBase question bank")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvikan gives one candidate a timed multiple-choice test from a question bank (a dBase \
level 7 table with its memo file), grades it on a 5-point, 10-point or percent scale and writes \
a results log and a report per candidate. zorvikan-bank builds banks from GIFT, Moodle XML and \
Aiken files, checks them and turns the results log into a spreadsheet.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zorvikan.example.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
include(CPack)
