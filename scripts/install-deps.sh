#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what a fresh Debian 12 machine lacks for Zorvikan. Skips packages that are already
# present; does nothing (quickly) when all are.
#
# Usage: scripts/install-deps.sh           what building and running the program need
#        scripts/install-deps.sh --tests   that, and what the tests, the sanitizer and fuzz
#                                          builds and the Debian package's checks need
set -euo pipefail

# Building and running: the compiler (with a compiler cache) and Qt, the picture format plugins
# the question banks use, Qt's X11 platform plugin (the window on a display), Qt's own
# translations (the error box's buttons in the system's language), a font, Xvfb for starting the
# window on a machine without a display, and rsvg-convert for the menu icons.
build_and_run=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n
  fonts-dejavu-core xvfb xauth librsvg2-bin qt6-qpa-plugins
)

# Testing: GoogleTest; Qt's SVG plugin (the picture boxes must refuse SVG even when Qt could
# read it); clang for the sanitizer and fuzz builds; chromium for the statistics page's browser
# test; debhelper (dpkg-buildpackage) and lintian for the Debian package; MinGW-w64 and Wine
# for the Windows build and its tests (GoogleTest built from googletest's sources for it), with
# dpkg-dev to unpack Qt's Debian sources for it, NSIS and zip for its package and xdotool to
# drive its window; Orca with the AT-SPI bus and xdotool for the screen reader test.
tests=(
  libgtest-dev libgmock-dev googletest
  libqt6svg6
  clang libclang-rt-14-dev
  chromium
  debhelper lintian
  g++-mingw-w64-x86-64-posix wine wine64
  orca at-spi2-core python3-pyatspi xdotool
  dpkg-dev nsis zip
)

packages=("${build_and_run[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${tests[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
