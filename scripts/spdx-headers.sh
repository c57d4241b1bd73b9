#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line at the top of every source file that lacks one, in the file's own
# comment form (after a #! or <?xml line, which must stay first), or with --check only lists
# those files and fails when there are any. Rerun it after a merge brings new files. A file
# under other terms keeps its own line (the software centre's record is CC0-1.0, as its
# format asks).
#   scripts/spdx-headers.sh [--check] [SOURCE_DIR]
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
tag="SPDX-License-Identifier:"
identifier="$tag GPL-3.0-or-later"

# The line for FILE in its comment form; nothing for a file that is no source (pictures,
# corpora, the licence and the documents).
licence_line() {
  case "$1" in
    fuzz/corpus/*) ;;
    *.cpp | *.h | *.h.in) echo "// $identifier" ;;
    *.css) echo "/* $identifier */" ;;
    *.html | *.xml | *.xml.in) echo "<!-- $identifier -->" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | *.desktop | *.h2m | *.supp | \
      *.dict | quor | .ci/*) echo "# $identifier" ;;
  esac
}

# Every file of the tree that git would take, tracked or new; without git, the tree less the
# build folders.
list_files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files --cached --others --exclude-standard
  else
    (cd "$root" && find . -type f -not -path './build*' -not -path './.git/*' | sed 's|^\./||')
  fi
}

mapfile -t files < <(list_files)
missing=0
for file in "${files[@]}"; do
  [ -f "$root/$file" ] || continue
  line=$(licence_line "$file")
  [ -n "$line" ] || continue
  head -n 3 "$root/$file" | grep -qF "$tag" && continue
  if [ "$check" = 1 ]; then
    echo "$file: no '$tag' line at its top"
    missing=$((missing + 1))
    continue
  fi
  first=$(head -n 1 "$root/$file")
  tmp=$(mktemp "$root/$file.XXXXXX")
  case "$first" in
    '#!'* | '<?xml'*) { echo "$first"; echo "$line"; tail -n +2 "$root/$file"; } >"$tmp" ;;
    *) { echo "$line"; cat "$root/$file"; } >"$tmp" ;;
  esac
  chmod --reference="$root/$file" "$tmp"
  mv "$tmp" "$root/$file"
  echo "licensed: $file"
done

if [ "$missing" -gt 0 ]; then
  echo "$missing source file(s) without the licence line; scripts/spdx-headers.sh adds it" >&2
  exit 1
fi
