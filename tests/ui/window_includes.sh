#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows' folders under ui/ depend one way only: lists every pair of folders whose files
# include each other's headers, and every header of a window that ui/common includes; and the
# engine builds without the toolkit: lists every include of engine/ that is a header of Qt
# or a quoted one from outside engine/. Fails when there is any.
#   window_includes.sh SOURCE_DIR
set -euo pipefail
ui=$1/ui
declare -A home  # header name -> the folder it lies in
for header in "$ui"/*/*.h; do
  home[$(basename "$header")]=$(basename "$(dirname "$header")")
done

# "#include" lines of FILE, as "q NAME" for quoted and "a NAME" for angled ones.
includes() {
  sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/q \1/p' \
    -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/a \1/p' "$1"
}

# One line "FROM TO" for each folder whose files include a header of another folder.
edges=$(
  for file in "$ui"/*/*.h "$ui"/*/*.cpp; do
    from=$(basename "$(dirname "$file")")
    includes "$file" |
      while read -r kind name; do
        [ "$kind" = q ] || continue
        to=${home[$(basename "$name")]:-}
        if [ -n "$to" ] && [ "$to" != "$from" ]; then echo "$from $to"; fi
      done
  done | sort -u
)

failures=0
for file in "$1"/engine/*.h "$1"/engine/*.cpp; do
  while read -r kind name; do
    # Qt's headers, and only they, begin with a Q.
    if [ "$kind" = q ] && [ ! -f "$1/engine/$name" ]; then
      echo "engine/$(basename "$file") includes \"$name\", which is not the engine's"
      failures=$((failures + 1))
    elif [ "$kind" = a ] && [[ "$name" == Q* ]]; then
      echo "engine/$(basename "$file") includes <$name>, a header of Qt"
      failures=$((failures + 1))
    fi
  done < <(includes "$file")
done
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
