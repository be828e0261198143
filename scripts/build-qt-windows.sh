#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Qt 6 modules the program needs (Core, Gui, Widgets, Test and the TIFF and ICNS
# picture plugins) for 64-bit Windows with MinGW-w64, from Debian's own source packages of the Qt
# installed here, with that Qt as the host tools (moc, rcc, uic). The result goes into a cache
# outside the checkout, keyed by the source package versions and this script's own contents, so
# that a second run only prints where it is.
#
# Usage: scripts/build-qt-windows.sh          prints the install folder on its last line
# Environment: JOBS (default: the number of cores), XDG_CACHE_HOME.
# Needs what scripts/install-deps.sh --tests installs (MinGW-w64, dpkg-dev, qt6-base-dev,
# qt6-image-formats-plugins, qt6-translations-l10n).
set -euo pipefail

script=$(readlink -f "$0")
jobs=${JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorvikan

# The host tools must be the very version that is built for Windows: take the sources of the Qt
# installed here.
base_version=$(dpkg-query -W -f '${source:Version}' qt6-base-dev)
formats_version=$(dpkg-query -W -f '${source:Version}' qt6-image-formats-plugins)
translations_version=$(dpkg-query -W -f '${source:Version}' qt6-translations-l10n)
script_hash=$(sha256sum "$script" | cut -c1-12)
key="${base_version}_${formats_version}_${translations_version}_${script_hash}"
prefix="$cache/qt-windows-$key"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# Debian's images list binary packages only; apt-get source needs the matching source entry.
if ! apt-get source --print-uris "qt6-base=$base_version" >/dev/null 2>&1; then
  echo "== adding Debian's bookworm sources (deb-src) to apt" >&2
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/zorvikan-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${sudo_cmd[@]}" apt-get update -qq
fi

work="$cache/qt-windows-work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"

echo "== fetching qt6-base $base_version and qt6-imageformats $formats_version" >&2
apt-get source --download-only "qt6-base=$base_version" "qt6-imageformats=$formats_version" \
  >/dev/null 2>&1
# The .dsc signatures need keys this machine may lack; apt checked the files' hashes already.
dpkg-source --no-check -x qt6-base_"${base_version#*:}".dsc base >/dev/null 2>&1
dpkg-source --no-check -x qt6-imageformats_"${formats_version#*:}".dsc imageformats >/dev/null 2>&1

# The toolchain stays in the install folder: Qt's own qt.toolchain.cmake loads it again when a
# project is configured against this Qt.
toolchain="$prefix/mingw-w64-x86_64-qt.cmake"
cat >"$toolchain" <<'EOF'
# MinGW-w64 (POSIX thread model) for 64-bit Windows; only the target's libraries, headers and
# packages come from the find roots, programs (the host tools) from this machine.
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
EOF

started=$(date +%s)
echo "== configuring qtbase for x86_64-w64-mingw32" >&2
# No OpenGL, D-Bus, network, SQL or printing: the program draws with the raster engine and
# reads local files only. The tablet events need the wintab header the Debian tarball lacks.
# Direct2D stays at Qt's default (on): the Windows platform plugin's font database needs it.
# Every third-party library is Qt's bundled copy, built into the DLLs.
cmake -S base -B build-base -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
  -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_xml=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF \
  -DFEATURE_png=ON -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_ico=ON \
  >build-base.log 2>&1 || { tail -50 build-base.log >&2; exit 1; }
echo "== building qtbase (-j $jobs)" >&2
cmake --build build-base -j "$jobs" >>build-base.log 2>&1 || { tail -50 build-base.log >&2; exit 1; }
cmake --install build-base >>build-base.log 2>&1 || { tail -50 build-base.log >&2; exit 1; }
based=$(date +%s)

# The bundled libtiff of qtimageformats comes without its JPEG codec; Debian's Linux libtiff has
# it. Build tif_jpeg.c against the libjpeg bundled with qtbase so that JPEG-compressed TIFF
# decodes on Windows as it does on Linux.
tiff=imageformats/src/plugins/imageformats/tiff/CMakeLists.txt
sed -i 's|/\* #undef JPEG_SUPPORT \*/|#define JPEG_SUPPORT 1|' \
  imageformats/src/3rdparty/libtiff/libtiff/tiffconf.h
grep -q '^#define JPEG_SUPPORT 1' imageformats/src/3rdparty/libtiff/libtiff/tiffconf.h
cat >>"$tiff" <<EOF

find_package(Qt6 COMPONENTS BundledLibjpeg)
qt_internal_extend_target(QTiffPlugin CONDITION NOT QT_FEATURE_system_tiff
    SOURCES
        ../../../3rdparty/libtiff/libtiff/tif_jpeg.c
    LIBRARIES
        Qt6::BundledLibjpeg
    INCLUDE_DIRECTORIES
        ${prefix}/include/QtJpeg
)
EOF

echo "== building qtimageformats (TIFF with JPEG, ICNS, WBMP, TGA)" >&2
cmake -S imageformats -B build-imageformats -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFEATURE_system_tiff=OFF -DFEATURE_system_webp=OFF -DFEATURE_jasper=OFF -DFEATURE_mng=OFF \
  >build-imageformats.log 2>&1 || { tail -50 build-imageformats.log >&2; exit 1; }
cmake --build build-imageformats -j "$jobs" >>build-imageformats.log 2>&1 ||
  { tail -50 build-imageformats.log >&2; exit 1; }
cmake --install build-imageformats >>build-imageformats.log 2>&1 ||
  { tail -50 build-imageformats.log >&2; exit 1; }
finished=$(date +%s)

# Qt's own texts (the error box's buttons) in the user's language: Debian's translations of
# qtbase, the files the Linux build reads, where this Qt looks for them.
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_*.qm "$prefix/translations/"

cd "$cache"
rm -rf "$work"
touch "$prefix/.complete"
echo "Qt for Windows: qtbase $((based - started)) s, qtimageformats $((finished - based)) s" >&2
echo "$prefix"
