#!/usr/bin/env bash
# Builds Zorvikan and starts it on the bundled sample test, in a scratch data folder under the
# build folder (results never land in the source tree).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run it under Xvfb with: xvfb-run -a scripts/start.sh" >&2
  exit 1
fi

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zorvikan sample-test

# A fresh working folder each start: the path file names the sample's data folder.
run="$root/build/sample-run"
mkdir -p "$run"
printf '%s/\r\n%s\r\n' "$root/build/examples/data" "$(hostname)" > "$run/zorvikpath.txt"
cd "$run"
exec "$root/build/src/app/zorvikan"
