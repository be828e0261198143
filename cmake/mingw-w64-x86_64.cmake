# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread and GoogleTest need), against the Qt that
# scripts/build-qt-windows.sh builds. Load it through that Qt's toolchain file:
#   -DCMAKE_TOOLCHAIN_FILE=<Qt>/lib/cmake/Qt6/qt.toolchain.cmake
#   -DQT_CHAINLOAD_TOOLCHAIN_FILE=<this file>
# The programs use the compiler's runtime DLLs, as Qt's DLLs do, so that one C++ runtime serves
# both; the package puts them beside the programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's MinGW-w64 GCC 12 at -O3 warns of false overlaps and overflows in std::string's insert
# and '+' once inlined, a known fault of that compiler.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -Wno-stringop-overflow")

# Windows 8 and later: the file APIs the platform layer uses.
add_compile_definitions(_WIN32_WINNT=0x0602 WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)

# The host tools are Debian's Qt, whose rcc compresses resources with zstd by default; the Qt
# built for Windows has no zstd to unpack them.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)

# The tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
