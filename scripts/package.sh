#!/usr/bin/env bash
# Builds the Debian package build-package/zorvikan_VERSION_ARCH.deb from a Release build with
# Debian's build flags (hardening: fortify, stack protector, relro and bind now), and checks it
# with lintian, which must find neither errors nor warnings. Extra arguments go to cmake.
# Needs what scripts/install-deps.sh --tests installs.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" "$@"
cmake --build build-package -j "$(nproc)"
rm -f build-package/zorvikan_*.deb
(cd build-package && cpack)

deb=$(echo build-package/zorvikan_*.deb)
echo "-- lintian $deb"
lintian --fail-on error,warning --display-info "$deb"
