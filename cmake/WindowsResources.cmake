# SPDX-License-Identifier: GPL-3.0-or-later
# zorvik_windows_resources(<target> <description> [<icon>]): the version resource of a Windows
# program and, with an icon file, its MAINICON.
function(zorvik_windows_resources target description)
  set(ZORVIK_RC_FILE "${target}.exe")
  set(ZORVIK_RC_DESCRIPTION "${description}")
  set(ZORVIK_RC_ICON "")
  if(ARGC GREATER 2)
    set(ZORVIK_RC_ICON "MAINICON ICON \"${ARGV2}\"")
  endif()
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_resources.rc.in "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()
