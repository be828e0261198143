#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from the checkout with dpkg-buildpackage (debian/): the source
# package, zorvikan_VERSION_ARCH.deb and its zorvikan-dbgsym, all in build-package/, and checks
# them with lintian --pedantic, which must find no error, warning or pedantic tag. With
# --twice it builds the binary packages a second time and fails unless the .deb files are the
# same byte for byte (the builds are reproducible: every date comes from SOURCE_DATE_EPOCH, which
# dpkg-buildpackage takes from debian/changelog).
#
# The source is the committed tree with the working tree's changes to tracked files (untracked
# files are left out, as a clean checkout has none), unpacked in build-package/ so that the
# checkout itself stays clean. Extra arguments go to dpkg-buildpackage.
# Needs what scripts/install-deps.sh --tests installs.
set -euo pipefail
cd "$(dirname "$0")/.."

twice=0
if [ "${1:-}" = --twice ]; then
  twice=1
  shift
fi

version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-package
source_dir=$out/zorvikan-$version
rm -rf "$out"
mkdir -p "$source_dir"
if git rev-parse --git-dir >/dev/null 2>&1; then
  tree=$(git stash create)
  git archive "${tree:-HEAD}" | tar -x -C "$source_dir"
else
  # A tree unpacked from git archive (as scripts/try-clean-root.sh makes): all of it but builds.
  tar -c --exclude='./build*' --exclude=./.git . | tar -x -C "$source_dir"
fi

# The compiler cache is shared with the other builds (debhelper gives the build a HOME of its
# own); warnings are errors as in every build of scripts/test.sh.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-$PWD}/.cache}/ccache}
export CCACHE_BASEDIR=$out
export ZORVIK_WERROR=ON
case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" ;;
esac
# The build's whole output goes to a log; its end is shown when it fails.
build() {
  echo "-- dpkg-buildpackage -us -uc $* (log: build-package/$1.log)"
  local log=$out/$1.log
  shift
  (cd "$source_dir" && dpkg-buildpackage -us -uc "$@") >"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
}
build build "$@"

arch=$(dpkg-architecture -q DEB_HOST_ARCH)
changes=$out/zorvikan_${version}_$arch.changes
echo "-- lintian --pedantic $(basename "$changes")"
lintian --pedantic --fail-on error,warning,pedantic --display-info "$changes"

if ((twice)); then
  echo "-- the binary packages built a second time must be the same"
  first=$out/first
  mkdir "$first"
  cp "$out"/*.deb "$first/"
  build second-build -b "$@"
  for deb in "$first"/*.deb; do
    if ! cmp -s "$deb" "$out/$(basename "$deb")"; then
      echo "FAIL: $(basename "$deb") differs between two builds of the same source" >&2
      exit 1
    fi
    echo "same: $(sha256sum "$deb" | cut -c1-16)  $(basename "$deb")"
  done
fi
