#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How much code a change to the output has to pass through: the lines of the audio/ files on
# the way from the tone's buffer fill (the adapter that binds the fill to the output component)
# down to the call of Pa_OpenStream, in the tree before the output layer was put in the
# program's own terms and in this one. Prints physical lines (wc -l) and, where cloc is
# installed (scripts/setup.sh bench), lines of code without blanks and comments.
#   bench/audio_layer_lines.sh [BUILD_DIR] [--before REV]... [--after REV]
# REV: a commit. The befores default to e8c2b47 (before the sound server's keeper thread and
# the licence lines) and 32c48a0 (the last commit before the new device interface); --after
# defaults to the work tree. The build folder is not used.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
befores=()
after=
while [ $# -gt 0 ]; do
  case "$1" in
    --before) befores+=("$2"); shift 2 ;;
    --after) after=$2; shift 2 ;;
    *) shift ;;
  esac
done
[ ${#befores[@]} -gt 0 ] || befores=(e8c2b47 32c48a0)

# The way down, in call order: the adapter, the component with its ring, the device interface,
# the shared device base, the PortAudio device, the thread that makes its calls, the stream
# that opens. Before, the device interface was WaveOut.h.
path_files() {
  local interface=$1
  echo audio/ToneOutputAdapter.h audio/ToneOutputAdapter.cpp audio/AudioIO.h audio/AudioIO.cpp \
    "audio/$interface" audio/QueuedWaveOut.h audio/QueuedWaveOut.cpp \
    audio/PortAudioWaveOut.h audio/PortAudioWaveOut.cpp audio/PortAudioKeeper.h \
    audio/PortAudioKeeper.cpp audio/PortAudioStream.h audio/PortAudioStream.cpp
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# extract REV DIR FILES...: the files as they are at REV (the work tree for an empty REV).
extract() {
  local rev=$1 dir=$2 file
  shift 2
  mkdir -p "$dir/audio"
  for file in "$@"; do
    if [ -z "$rev" ]; then
      cp "$here/$file" "$dir/$file" 2>/dev/null
    else
      git -C "$here" show "$rev:$file" >"$dir/$file" 2>/dev/null
    fi || {
      echo "audio_layer_lines: $file is not in ${rev:-the work tree}" >&2
      return 1
    }
  done
}

# figure LABEL REV INTERFACE: prints the line counts of the path at REV.
figure() {
  local label=$1 rev=$2 dir="$work/$1" files physical code
  read -r -a files <<<"$(path_files "$3")"
  extract "$rev" "$dir" "${files[@]}" || return 1
  physical=$(cd "$dir" && cat "${files[@]}" | wc -l)
  if command -v cloc >/dev/null; then
    code=$(cd "$dir" && cloc --quiet --csv --sum-one "${files[@]}" | awk -F, '$2 == "SUM" {print $5}')
    echo "$label: $physical lines, $code lines of code (${rev:-work tree}; ${#files[@]} files)"
  else
    echo "$label: $physical lines (${rev:-work tree}; ${#files[@]} files; cloc not installed)"
  fi
}

echo "Lines from the buffer fill to Pa_OpenStream: $(path_files OutputDevice.h)"
echo "(before: audio/WaveOut.h in the place of audio/OutputDevice.h)"
for before in "${befores[@]}"; do
  if ! git -C "$here" cat-file -e "$before^{commit}" 2>/dev/null; then
    echo "audio_layer_lines: commit $before is not in this repository's history" >&2
    exit 1
  fi
  figure "before-$before" "$before" WaveOut.h || exit 1
done
figure after "$after" OutputDevice.h || exit 1
