#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows' folders under ui/ depend one way only: lists every pair of folders whose files
# include each other's headers, and every header of a window that ui/common includes, and
# fails when there is any.
#   window_includes.sh SOURCE_DIR
set -euo pipefail
ui=$1/ui
declare -A home  # header name -> the folder it lies in
for header in "$ui"/*/*.h; do
  home[$(basename "$header")]=$(basename "$(dirname "$header")")
done

# One line "FROM TO" for each folder whose files include a header of another folder.
edges=$(
  for file in "$ui"/*/*.h "$ui"/*/*.cpp; do
    from=$(basename "$(dirname "$file")")
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
      while read -r name; do
        to=${home[$(basename "$name")]:-}
        if [ -n "$to" ] && [ "$to" != "$from" ]; then echo "$from $to"; fi
      done
  done | sort -u
)

failures=0
while read -r from to; do
  [ -n "$from" ] || continue
  if [ "$from" = common ]; then
    echo "ui/common includes a header of ui/$to"
    failures=$((failures + 1))
  elif grep -qx "$to $from" <<<"$edges" && [[ "$from" < "$to" ]]; then
    echo "ui/$from and ui/$to include each other's headers"
    failures=$((failures + 1))
  fi
done <<<"$edges"
[ "$failures" -eq 0 ]
