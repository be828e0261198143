#!/usr/bin/env bash
# Keeps the man pages in step with the programs' --help. Each page marks where a help text goes:
#
#   .\" help: zorvikan-bank --help
#   ...the help, as help-to-roff.awk writes it...
#   .\" end of help
#
# and ".\" help of each command: zorvikan-bank" stands for a subsection per command of the
# "Commands:" list of zorvikan-bank --help, each holding that command's --help.
#
# check: prints the difference between the pages and what the programs print now (exit 1 when
#        there is one). update: rewrites the marked parts of the pages in place.
# Usage: packaging/man/sync-help.sh check|update ZORVIKAN ZORVIKAN_BANK
set -euo pipefail
shopt -s inherit_errexit
mode=${1:?check or update}
declare -A program=([zorvikan]=${2:?path of zorvikan} [zorvikan-bank]=${3:?path of zorvikan-bank})
here=$(cd "$(dirname "$0")" && pwd)

# Runs a program by its name, without a display: the help must never need the window.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${program[$1]}" "${@:2}"
}

help_as_roff() {
  run "$@" | awk -f "$here/help-to-roff.awk"
}

# The names in the "Commands:" list of a program's --help.
command_names() {
  run "$1" --help | awk '/^Commands:/ { listed = 1; next } listed && /^$/ { exit }
                         listed && /^  [^ ]/ { print $1 }'
}

# The page with every marked part written afresh from the programs.
regenerate() {
  local page=$1 line command words name skipping=0
  while IFS= read -r line; do
    if [[ $line == '.\" end of help' ]]; then
      skipping=0
    elif ((skipping)); then
      continue
    fi
    printf '%s\n' "$line"
    if [[ $line == '.\" help: '* ]]; then
      read -ra words <<<"${line#'.\" help: '}"
      help_as_roff "${words[@]}"
      skipping=1
    elif [[ $line == '.\" help of each command: '* ]]; then
      command=${line#'.\" help of each command: '}
      for name in $(command_names "$command"); do
        printf '.SS %s\n' "$name"
        help_as_roff "$command" "$name" --help
      done
      skipping=1
    fi
  done <"$page"
}

status=0
for page in "$here"/*.1; do
  fresh=$(regenerate "$page")
  if [ "$mode" = update ]; then
    printf '%s\n' "$fresh" >"$page"
  elif ! diff -u --label "$page" --label "$page as --help says" "$page" - <<<"$fresh"; then
    status=1
  fi
done
if ((status)); then
  echo "The man pages differ from --help: run cmake --build BUILD --target man-pages, then read" \
    "the pages over and commit them." >&2
fi
exit $status
