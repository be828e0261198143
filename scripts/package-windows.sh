#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows package of Zorvikan from the Windows cross build:
#   <build>/zorvikan-<version>-windows-x86_64.zip   one folder zorvikan-<version>\ with both
#       programs, the Qt and MinGW runtime DLLs, Qt's platform, style and picture plugins and
#       its translations, the sample test, a path file naming it and a README for Windows;
#   <build>/zorvikan-<version>-setup.exe            the same as an installer made with NSIS.
#
# Usage: scripts/package-windows.sh [build folder]      (default build-windows)
# Needs what scripts/install-deps.sh --tests installs (MinGW-w64, Wine, NSIS, zip).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${1:-build-windows}
jobs=$(nproc)
version=$(sed -n 's/^project(Zorvikan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

qt=$(JOBS=$jobs ./scripts/build-qt-windows.sh | tail -n 1)
mkdir -p "$build"
# The build runs zorvikan-bank.exe under Wine for the sample test.
source ./scripts/wine-environment.sh "$root/$build" "$qt"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target zorvikan zorvikan-bank sample-test

name="zorvikan-$version"
stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats" "$stage/translations" \
  "$stage/sample"

cp "$build/src/app/zorvikan.exe" "$build/tools/bank/zorvikan-bank.exe" "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$stage/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$stage/"
done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$qt/plugins/imageformats/"*.dll "$stage/imageformats/"
cp "$qt/translations/"qtbase_*.qm "$stage/translations/"
# Qt's folders are the program's own: translations\ beside it, and the plugins' folders.
printf '[Paths]\r\nPrefix=.\r\nPlugins=.\r\n' >"$stage/qt.conf"
x86_64-w64-mingw32-strip --strip-unneeded "$stage/"*.exe "$stage/"*.dll "$stage/"*/*.dll

# The sample test: its settings name the bank without a folder, that is in the data folder.
cp "$build/examples/data/sample.dbf" "$build/examples/data/sample.dbt" "$stage/sample/"
cmake -DTEMPLATE=examples/zsettings.txt -DBANK=sample.dbf -DOUTPUT="$stage/sample/zsettings.txt" \
  -P examples/make_settings.cmake
# Started in its own folder (a double click), the program takes the sample test.
printf 'sample\\\r\nPC1\r\n' >"$stage/zorvikpath.txt"
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"

# Every DLL the programs and plugins import is either Windows' own or in the folder.
missing=$(for file in "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll; do
  x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\tDLL Name: //p'
done | sort -u | while read -r dll; do
  if [ ! -f "$stage/$dll" ] && ! [[ "${dll,,}" =~ ^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|winmm|ws2_32|imm32|dwmapi|uxtheme|version|msvcrt|setupapi|shlwapi|wtsapi32|netapi32|userenv|mpr|d3d9|d3d11|dxgi|d2d1|dwrite|authz|comctl32|rpcrt4|bcrypt|ntdll|winspool\.drv|shcore|api-ms-win-.*)\.dll$ ]]; then
    echo "$dll"
  fi
done)
if [ -n "$missing" ]; then
  echo "package-windows: DLLs that nothing in the package provides: $missing" >&2
  exit 1
fi

zip="$root/$build/$name-windows-x86_64.zip"
rm -f "$zip"
(cd "$build/package" && zip -q -r -X "$zip" "$name")
setup="$root/$build/$name-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$root/$stage" \
  -DICON="$root/src/app/resources/zorvikan.ico" -DOUTFILE="$setup" packaging/windows/zorvikan.nsi
echo "$zip"
echo "$setup"
