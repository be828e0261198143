#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test: the unit and window tests,
# the engine's tests under AddressSanitizer and UndefinedBehaviorSanitizer, the window tests
# under ThreadSanitizer, the fuzzers, the Windows build (Qt built from Debian's sources) with its
# tests under Wine, and the Debian packages (source, binary, debug symbols) checked by lintian and
# built twice to show that they come out the same. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --tests

export QT_QPA_PLATFORM=offscreen
# Paths below the checkout are cached relative to it, so that every clone shares the cache.
export CCACHE_BASEDIR=$PWD
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_WERROR=ON \
  -DZORVIK_TESTS=ON -DZORVIK_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== a whole test under the Orca screen reader, keyboard only, in both layouts"
./scripts/test-screen-reader.sh build
./scripts/test-screen-reader.sh build accessible

echo "== engine under AddressSanitizer and UndefinedBehaviorSanitizer"
CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVIK_WERROR=ON \
  -DZORVIK_GUI=OFF -DZORVIK_BENCH=OFF -DZORVIK_SANITIZE=address,undefined
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600

echo "== the window tests under ThreadSanitizer"
# The window decodes pictures on a worker thread; its tests (and the picture tests) run here with
# every data race fatal. Qt itself is not instrumented: only our code's accesses are checked
# (scripts/tsan-qt.supp says why the calls Qt makes are left out).
CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_WERROR=ON \
  -DZORVIK_BENCH=OFF -DZORVIK_SANITIZE=thread
cmake --build build-tsan -j "$jobs" --target app_handler_tests app_window_tests dbview_test
for tests in app/app_handler_tests app/app_window_tests dbview/dbview_test; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-qt.supp" \
    "build-tsan/tests/$tests"
done

echo "== fuzzers"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVIK_WERROR=ON -DZORVIK_FUZZ=ON -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target fuzzers
./scripts/run-fuzzers.sh build-fuzz

echo "== Windows build (MinGW-w64) and its tests under Wine"
./scripts/test-windows.sh build-windows

echo "== Debian packages, lintian, and a second build that must give the same .deb"
./scripts/package.sh --twice
