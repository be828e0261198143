#!/usr/bin/env bash
# Cross-builds the whole project for 64-bit Windows with MinGW-w64 against the Qt that
# scripts/build-qt-windows.sh builds from Debian's sources, and runs its tests as Windows
# programs under Wine: the window tests on Qt's offscreen platform, the file tests also on a
# drive letter and on a UNC path (\\zorvikserver\exams\) that Wine maps to a folder of the build.
#
# Usage: scripts/test-windows.sh [build folder]      (default build-windows)
# Needs what scripts/install-deps.sh --tests installs (MinGW-w64, Wine, googletest's sources).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8  # Wine maps file names through the locale: Cyrillic and CJK ones need UTF-8

build=${1:-build-windows}
jobs=$(nproc)
started=$(date +%s)

echo "== Qt for Windows"
qt=$(JOBS=$jobs ./scripts/build-qt-windows.sh | tail -n 1)
qt_built=$(date +%s)

# Wine keeps its Windows in a prefix of its own inside the build folder, made on first use. The
# build runs zorvikan-bank.exe already (the sample test), so Wine is set up first.
mkdir -p "$build"
source ./scripts/wine-environment.sh "$PWD/$build" "$qt"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== first start of Wine (wineboot)"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
booted=$(date +%s)

echo "== Windows cross build (MinGW-w64)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVIK_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DZORVIK_BENCH=OFF -DZORVIK_GTEST_SOURCES=/usr/src/googletest
cmake --build "$build" -j "$jobs"
built=$(date +%s)

# A share as the workstations of a lab see their data folder: \\zorvikserver\exams\ and the
# drive letter Y: are both this folder.
share="$PWD/$build/share"
rm -rf "$share"
mkdir -p "$share" "$WINEPREFIX/dosdevices/unc/zorvikserver"
ln -sfn "$share" "$WINEPREFIX/dosdevices/unc/zorvikserver/exams"
ln -sfn "$share" "$WINEPREFIX/dosdevices/y:"
export ZORVIK_TEST_UNC_FOLDER='\\zorvikserver\exams\'
export ZORVIK_TEST_DRIVE_FOLDER='Y:\'

echo "== tests under Wine"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY  # the window tests draw offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
wineserver --wait || true
finished=$(date +%s)

echo "Qt for Windows: $((qt_built - started)) s, first Wine start: $((booted - qt_built)) s," \
  "Windows build: $((built - booted)) s, tests: $((finished - built)) s"
