#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a whole test in the real window, by mouse and keyboard as a candidate does, driven by
# xdotool on an Xvfb display of its own: the window is found by its caption, the name is typed,
# Start is pressed, each question gets a tick by a pattern and ">" (and "End" on the last), then
# the review pages back and forth through the marked test. With 0 questions the first question
# gets one tick and the countdown (a limit of one minute) ends the test instead. The window's
# size and the data folder's files are left for the caller to compare.
#
# Usage: scripts/drive-window.sh <run folder> <questions> <program> [arguments...]
#   The program starts in <run folder>, whose zorvikpath.txt names the data folder; it is ended
#   once the review is done. The window's geometry goes to <run folder>/window.txt.
set -euo pipefail
run=$1 questions=$2
shift 2

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/display" >/dev/null 2>&1 &
xvfb=$!
program=
cleanup() {
  if [ -n "$program" ]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
display=$(head -n 1 "$run/display")
[ -n "$display" ] || { echo "drive-window: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

(cd "$run" && exec "$@") >"$run/program.log" 2>&1 &
program=$!
window=$(timeout 120 xdotool search --sync --name '^Zorvikan https://zorvikan\.example\.org' |
  head -n 1) || { echo "drive-window: no window came up" >&2; cat "$run/program.log" >&2; exit 1; }
sleep 2  # the window lays itself out and shows the name box
xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p' >"$run/window.txt"
xdotool getwindowname "$window" >>"$run/window.txt"

click() {  # x y, in the window's client area
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep "${3:-0.4}"
}

# The controls' places in the window (the layout's left, top, width and height), at their middle.
click 508 289      # the name box
xdotool type --delay 60 "Ana"
xdotool key Return
sleep 1
click 507 511 1.5  # "Good luck !"
boxes=("82 359" "594 359" "82 524" "594 524")
for q in $(seq 1 "$questions"); do
  click ${boxes[$(((q - 1) % 4))]}
  if [ $((q % 3)) -eq 0 ]; then click ${boxes[$((q % 4))]}; fi
  click 940 547 1  # ">" and, on the last question, "End"
done
if [ "$questions" -eq 0 ]; then
  click ${boxes[1]}
  sleep 64  # the minute runs out
fi
sleep 2
# The review: back through the marked test and forward again.
for _ in 1 2 3; do click 867 547; done
for _ in 1 2; do click 940 547; done
kill -0 "$program" || { echo "drive-window: the program ended during the test" >&2; exit 1; }
