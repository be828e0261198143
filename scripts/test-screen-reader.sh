#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole test taken with the keyboard alone under the Orca screen reader: Xvfb, the AT-SPI bus,
# Orca with its speech written into its debug log, and the real program on a small bank built
# by zorvikan-bank. Checks that Orca speaks each question's text, each answer's text with its
# tick state, the time warning and the grade.
#
# Usage: scripts/test-screen-reader.sh BUILD_DIR [accessible]
# With "accessible" the workstation has the accessible layout too: the focus goes through each
# answer's text after its tick box, and the end of the test is confirmed.
# Skips (exit 0, with a message) where Orca, the AT-SPI bus, Xvfb or xdotool is missing or Orca
# does not start.
set -euo pipefail
build=$(realpath "${1:?usage: $0 BUILD_DIR [accessible]}")
layout=${2:-}
case "$layout" in
  "") next_answer="Tab" ;;
  accessible) next_answer="Tab Tab" ;;
  *) echo "usage: $0 BUILD_DIR [accessible]" >&2; exit 2 ;;
esac
repo=$(realpath "$(dirname "$0")/..")

skip() {
  echo "screen reader test skipped: $*"
  exit 0
}
for tool in Xvfb dbus-run-session orca xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
bus_launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$bus_launcher" ] || skip "the AT-SPI bus ($bus_launcher) is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

# Three questions; the second has an answer that is only a described picture.
cp "$repo/examples/pictures/red.ico" "$work/red.ico"
cat >"$work/quiz.gift" <<'EOF'
::Rings:: Which planet is famous for its large rings? {
  ~Mercury
  =Saturn
  ~Mars
  ~Venus
}

::Red:: Which of these is the red square? {
  =<img src="red.ico" alt="A small red square">
  ~A blue circle
  ~A green triangle
}

::Water:: What is the chemical formula of water? {
  =H2O
  ~CO2
  ~NaCl
  ~O3
}
EOF
"$build/tools/bank/zorvikan-bank" build "$work/quiz.gift" -o "$work/data/quiz.dbf" >/dev/null
"$build/tools/bank/zorvikan-bank" settings --bank quiz.dbf --questions 3 --whole-test --timer \
  --minutes 1 --reveal --scale percent -o "$work/data/zsettings.txt" >/dev/null
# 50 % more time: 1 : 30, so that the warning at 1 : 15 comes 15 seconds after Start.
printf '%s/\r\nPC-Orca\r\nextra-time=50%% %s\r\n' "$work/data" "$layout" >"$work/zorvikpath.txt"

log="$work/orca.log"
# Orca's debug log is written line by line, so that nothing is lost when Orca is stopped.
cat >"$work/orca_logged.py" <<'EOF'
import sys
source = open("/usr/bin/orca").read()
source = source.replace("open(args.debug_file, 'w')", "open(args.debug_file, 'w', buffering=1)")
sys.argv = ["orca"] + sys.argv[1:]
exec(compile(source, "/usr/bin/orca", "exec"))
EOF

# Xvfb takes a display number that is free and writes it out.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || skip "Xvfb does not start"
display=:$(head -1 "$work/display")

export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
# Without a speech server Orca would wait for one: a socket that does not exist makes it go on
# at once, speaking only into its log.
export SPEECHD_ADDRESS=unix_socket:$work/no-speech-dispatcher.sock
export LOG="$log" WORK="$work" BUILD="$build" BUS_LAUNCHER="$bus_launcher" LAYOUT="$layout"
export NEXT_ANSWER="$next_answer"
status=0
dbus-run-session -- bash -euo pipefail -c '
  # What this session started ends with it, whatever the checks found; Orca is waited for, as an
  # Orca still ending would make the next one refuse to start.
  trap "kill \${program:-} \${orca:-} \${bus:-} 2>/dev/null || true; wait || true" EXIT
  "$BUS_LAUNCHER" --launch-immediately >"$WORK/bus.log" 2>&1 &
  bus=$!
  sleep 1
  /usr/bin/python3 "$WORK/orca_logged.py" -d braille --debug-file="$LOG" >"$WORK/orca.out" 2>&1 &
  orca=$!
  # Up to a minute: on a busy machine of two processors Orca takes far longer than its usual 3 s.
  for _ in $(seq 300); do grep -q "SPEECH OUTPUT" "$LOG" 2>/dev/null && break; sleep 0.2; done
  grep -q "SPEECH OUTPUT" "$LOG" 2>/dev/null || { echo "ORCA DID NOT START"; exit 3; }

  cd "$WORK"
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$BUILD/src/app/zorvikan" \
    >"$WORK/program.log" 2>&1 &
  program=$!
  window=
  for _ in $(seq 50); do
    window=$(xdotool search --name "^Zorvikan" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "the window did not open"; exit 1; }
  xdotool mousemove --window "$window" 5 5
  xdotool windowfocus --sync "$window"

  # Each key, then what Orca must say before the next one (waiting up to 15 seconds).
  # Only what Orca said since the last phrase found counts.
  heard=0
  said() {
    for _ in $(seq 75); do
      local at
      at=$(grep "SPEECH OUTPUT" "$LOG" | tail -n +$((heard + 1)) | grep -niF -- "$1" | head -1 |
        cut -d: -f1 || true)
      if [ -n "$at" ]; then
        heard=$((heard + at))
        return 0
      fi
      sleep 0.2
    done
    echo "Orca did not say: $1"
    echo "== the window as the AT-SPI tree shows it:"
    /usr/bin/python3 - <<"TREE" || true
import pyatspi
def show(node, depth):
    states = node.getState()
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    focused = " (focused)" if states.contains(pyatspi.STATE_FOCUSED) else ""
    print("  " * depth + node.getRoleName() + ": " + repr(node.name) + focused)
    for child in node:
        show(child, depth + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app.name == "zorvikan":
        for window in app:
            show(window, 0)
TREE
    return 1
  }
  # The time warning comes when it is due, between any two phrases.
  ever_said() {
    for _ in $(seq 100); do
      grep "SPEECH OUTPUT" "$LOG" | grep -qiF -- "$1" && return 0
      sleep 0.2
    done
    echo "Orca did not say: $1"
    return 1
  }
  key() { xdotool key --delay 80 "$@"; sleep 0.4; }
  xdotool type --delay 80 Ana
  key Return
  said "Start the test push button"
  key Return
  said "Question 1 of 3: Which planet is famous for its large rings?"
  key Tab
  said "Answer 1 of 4: Mercury check box not checked"
  key $NEXT_ANSWER
  said "Answer 2 of 4: Saturn check box not checked"
  key space
  said "checked"
  key $NEXT_ANSWER
  said "Answer 3 of 4: Mars check box not checked"
  key $NEXT_ANSWER
  said "Answer 4 of 4: Venus"
  key alt+n
  said "Question 2 of 3: Which of these is the red square?"
  key Tab
  said "Answer 1 of 3: A small red square check box not checked"
  key space
  said "checked"
  key $NEXT_ANSWER
  said "Answer 2 of 3: A blue circle"
  key $NEXT_ANSWER
  said "Answer 3 of 3: A green triangle"
  ever_said "notification 1 minute 15 seconds left"
  key Next
  said "Question 3 of 3: What is the chemical formula of water?"
  key Tab
  said "Answer 1 of 4: H2O check box not checked"
  key space
  key $NEXT_ANSWER
  said "Answer 2 of 4: CO2 check box not checked"
  key $NEXT_ANSWER
  said "Answer 3 of 4: NaCl check box not checked"
  key $NEXT_ANSWER
  said "Answer 4 of 4: O3 check box not checked"
  for _ in 1 2 3; do key ${NEXT_ANSWER//Tab/shift+Tab}; done
  said "Answer 1 of 4: H2O check box checked"
  key alt+n
  if [ -n "$LAYOUT" ]; then
    said "This is the last question. End the test now"
    key Return
  fi
  said "%: Ana (100.0). Time taken:"
' || status=$?
if [ "$status" -eq 3 ]; then skip "Orca does not start here"; fi
if [ "$status" -ne 0 ]; then
  echo "== what Orca said:"
  grep "SPEECH OUTPUT" "$log" | sed "s/^.*SPEECH OUTPUT: //" || true
  echo "screen reader test FAILED"
  exit 1
fi
echo "screen reader test passed: a whole test spoken by Orca, keyboard only${layout:+, $layout layout}"
