#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
tested=$(date +%s)

echo "== the package, and its zorvikan.exe taking a whole test under Wine as the Linux build does"
./scripts/package-windows.sh "$build" >/dev/null
version=$(sed -n 's/^project(Zorvikan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
runs="$PWD/$build/window-runs"
rm -rf "$runs"
mkdir -p "$runs"
(cd "$runs" && unzip -q "../zorvikan-$version-windows-x86_64.zip")

# The installer, silent: the programs, the sample where every user may write, the path file
# naming it and the Start menu; its uninstaller takes the programs and the menu and keeps the data.
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Zorvikan"
documents="$drive_c/users/Public/Documents/Zorvikan"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zorvikan"
rm -rf "$installed" "$documents" "$menu"
wine "$build/zorvikan-$version-setup.exe" /S
wineserver --wait
test -f "$installed/zorvikan.exe" -a -f "$installed/zorvikan-bank.exe" -a -f "$installed/qt.conf"
test ! -e "$installed/sample" -a -f "$documents/sample/sample.dbf" -a -f "$menu/Zorvikan.lnk"
[ "$(head -n 1 "$documents/zorvikpath.txt")" = 'C:\users\Public\Documents\Zorvikan\sample\'$'\r' ]
wine "$installed/uninstall.exe" /S '_?=C:\Program Files\Zorvikan'
wineserver --wait
test ! -e "$installed/zorvikan.exe" -a ! -e "$menu" -a -f "$documents/zorvikpath.txt"
echo "the installer installs, writes the path file and uninstalls"
linux_program=${ZORVIK_LINUX_PROGRAM:-build/src/app/zorvikan}
if [ -x "$linux_program" ]; then
  # One tool on both systems: the Windows build's sample bank is the Linux build's, byte for byte.
  for file in sample.dbf sample.dbt; do
    cmp "$build/examples/data/$file" "$(dirname "$linux_program")/../../examples/data/$file"
  done
  # The sample bank with its questions and answers in their order, so that both runs see the
  # same test; each run has a data folder of its own. "whole": 20 questions answered by mouse;
  # "countdown": a limit of one minute for the whole test runs out on the first question.
  sed -E -e '2s/t(\r?)$/f\1/' -e '3s/t(\r?)$/f\1/' examples/zsettings.txt >"$runs/whole.txt"
  sed -E -e '4s/f(\r?)$/t\1/' -e '6s/2(\r?)$/1\1/' "$runs/whole.txt" >"$runs/countdown.txt"
  for test in whole countdown; do
    for system in linux windows; do
      data="$runs/$test-$system/data"
      mkdir -p "$data"
      cp "$build/examples/data/sample.dbf" "$build/examples/data/sample.dbt" "$data/"
      cmake -DTEMPLATE="$runs/$test.txt" -DBANK=sample.dbf -DOUTPUT="$data/zsettings.txt" \
        -P examples/make_settings.cmake
    done
    printf '%s/\r\nPC7\r\n' "$runs/$test-linux/data" >"$runs/$test-linux/zorvikpath.txt"
    printf '%s\\\r\nPC7\r\n' "$(zorvik_windows_path "$runs/$test-windows/data")" \
      >"$runs/$test-windows/zorvikpath.txt"
  done
  # The time taken and the date may differ by their digits, in their form.
  by_form() {
    sed -E -e 's/^(for time: )[0-9]+(ч : )[0-9]+(м : )[0-9]+(с\r?)$/\1#\2#\3#\4/' \
      -e 's/^(on date: )[0-9]+ [a-z]+ [0-9]{4} [a-z]+(\r?)$/\1#\2/' "$1"
  }
  for test in whole countdown; do
    questions=20
    [ "$test" = countdown ] && questions=0
    # The package alone: no Qt of the build, no offscreen platform. Both systems at once, each
    # on a display of its own.
    (unset QT_QPA_PLATFORM WINEPATH QT_PLUGIN_PATH
     ./scripts/drive-window.sh "$runs/$test-linux" "$questions" "$PWD/$linux_program" &
     linux_run=$!
     ./scripts/drive-window.sh "$runs/$test-windows" "$questions" wine \
       "$runs/zorvikan-$version/zorvikan.exe"
     wait "$linux_run")
    wineserver --wait || true
    linux="$runs/$test-linux" windows="$runs/$test-windows"
    diff "$linux/window.txt" "$windows/window.txt"
    diff <(by_form "$linux/data/zresults.txt") <(by_form "$windows/data/zresults.txt")
    linux_reports=("$linux/data/"2*.txt)
    windows_reports=("$windows/data/"2*.txt)
    [ ${#linux_reports[@]} -eq 1 ] && [ ${#windows_reports[@]} -eq 1 ]
    [ "$(basename "${linux_reports[0]}")" = "$(basename "${windows_reports[0]}")" ]
    diff <(by_form "${linux_reports[0]}") <(by_form "${windows_reports[0]}")
    echo "$test: the same window, log block and report: $(head -n 1 "$windows/window.txt")," \
      "$(basename "${windows_reports[0]}")"
  done
else
  echo "no Linux build at $linux_program: the window under Wine is not compared" >&2
fi
finished=$(date +%s)

echo "Qt for Windows: $((qt_built - started)) s, first Wine start: $((booted - qt_built)) s," \
  "Windows build: $((built - booted)) s, tests: $((tested - built)) s," \
  "package and window: $((finished - tested)) s"
