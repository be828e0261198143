#!/usr/bin/env bash
# Puts the licence identifier "SPDX-License-Identifier: GPL-3.0-or-later" at the head of every
# committed source file of the project, in the file's own comment syntax: the first line, or the
# line after a "#!" line or an XML declaration. Files that name one in their first five lines
# are left alone, so the script can run again at any time. Data files (settings samples, banks,
# pictures, fixtures, fuzz seeds), Markdown and debian/ (whose copyright file names every file's
# licence) are not touched.
#
# Usage: scripts/add-spdx.sh        prints each file it changes
set -euo pipefail
cd "$(dirname "$0")/.."

identifier="SPDX-License-Identifier: GPL-3.0-or-later"

# The comment line for a file, or nothing for a file that gets none.
comment_for() {
  case "$1" in
    tests/fixtures/* | fuzz/*_seeds/* | debian/*) ;;
    *.cpp | *.h | *.h.in | *.inc) echo "// $identifier" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | *.awk | *.supp | .ci/run | \
      *.desktop | .clang-format | .gitignore | .gitattributes | */.gitattributes)
      echo "# $identifier" ;;
    *.1 | *.1.in) echo ".\\\" $identifier" ;;
    *.svg | *.xml) echo "<!-- $identifier -->" ;;
  esac
}

changed=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  comment=$(comment_for "$file")
  [ -n "$comment" ] || continue
  head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
  # The identifier goes after a line that must stay first.
  first=$(head -n 1 "$file")
  if [[ $first == '#!'* || $first == '<?xml'* ]]; then
    { printf '%s\n%s\n' "$first" "$comment"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { printf '%s\n' "$comment"; cat "$file"; } >"$file.spdx"
  fi
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
  echo "$file"
  changed=$((changed + 1))
done < <(git ls-files -z)
echo "$changed files given the licence identifier" >&2
