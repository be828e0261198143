#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running need, builds Zorvikan and starts it on the bundled sample
# test, in a scratch data folder under the build folder (results never land in the source tree).
# Without a display it says so and names the command that starts it under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_TESTS=OFF \
  -DZORVIK_BENCH=OFF >/dev/null
cmake --build build --target zorvikan sample-test

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: the window needs one. Start it under Xvfb instead with:" >&2
  echo "    xvfb-run -a scripts/start.sh" >&2
  exit 1
fi

# A fresh working folder each start: the path file names the sample's data folder.
run="$root/build/sample-run"
mkdir -p "$run"
printf '%s/\r\n%s\r\n' "$root/build/examples/data" "$(hostname)" > "$run/zorvikpath.txt"
cd "$run"
exec "$root/build/src/app/zorvikan"
