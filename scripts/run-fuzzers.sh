#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a fuzz build for its time budget, seeded from its corpus folder.
# Usage: scripts/run-fuzzers.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1

# target  seconds  seed folders
while read -r target seconds seeds; do
  [ -n "$target" ] || continue
  [ -x "$build/fuzz/$target" ] || { echo "missing fuzz target $target"; exit 1; }
  work=$(mktemp -d)
  for s in $seeds; do [ -d "$s" ] && cp -r "$s"/. "$work"/; done
  echo "-- $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 "$work" 2>&1 | tail -n 25
  rm -rf "$work"
done < fuzz/targets.txt
