#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what the finer resolutions and the file types cost and how clean they are:
#   THD+N of 997 Hz at level 99, 48000 samples/s, at 16 and 24 bits and in float (quor_thd_bench;
#             targets <= -135 dB at 24 bits, <= -140 dB in float)
#   render:   300 s of 1000 Hz at 96000 samples/s into a WAV at 24 bits and in float against
#             the same at 16 bits (long enough that the start does not count), as a sine and as a
#             triangle; processor time, best of nine rounds in turns, the kernel's writing of the
#             larger files included; target ratio <= 1.2. The same renders into a pipe (no file)
#             follow, without a target: they show what the arithmetic costs apart from the file.
#   FLAC:     60 s of 1000 Hz at 96000 samples/s, 24 bit, against
#             `sox -n -r 96000 -b 24 out.flac synth 60 sine 1000`; processor time, best of
#             five; target ratio <= 1.0
# Usage: bench/hires_vs_sox.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: hires_vs_sox.sh BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
quorgen="$build/tools/quorgen"
thd="$build/bench/quor_thd_bench"
for program in "$quorgen" "$thd"; do
  [ -x "$program" ] || { echo "hires_vs_sox: $program is not built" >&2; exit 1; }
done
command -v sox >/dev/null || { echo "hires_vs_sox: sox is not installed" >&2; exit 1; }
# shellcheck source=against_sox.sh
source "$here/against_sox.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$thd"

tone=(--bandwidth 48000 --freq 1000 --period 60 --loop 300)
resolutions=("16 bit:--bits 16" "24 bit:--bits 24" "float:--float")
waveforms=(sine triangular)
rounds=9
echo "render 300 s at 96000 samples/s into a WAV, against the 16-bit render (CPU time, best of $rounds):"
# The renders take turns, round after round, so that a busy spell of the machine weighs on each
# alike; each writes over its own file of the round before.
declare -A best
for _ in $(seq "$rounds"); do
  for waveform in "${waveforms[@]}"; do
    for resolution in "${resolutions[@]}"; do
      # shellcheck disable=SC2206 # the options split into words on purpose
      options=(${resolution#*:})
      name="$waveform ${resolution%%:*}"
      for to in file pipe; do
        output=$work/q${name// /}.wav
        [ "$to" = pipe ] && output=-
        t=$( { TIMEFORMAT='%U %S'; time "$quorgen" render "${tone[@]}" --waveform "$waveform" \
               "${options[@]}" -o "$output" >/dev/null 2>&1; } 2>&1 )
        t=$(awk -v t="$t" 'BEGIN{split(t, a, " "); printf "%.3f", a[1] + a[2]}')
        key="$to $name"
        if [ -z "${best[$key]:-}" ] || awk -v a="$t" -v b="${best[$key]}" 'BEGIN{exit !(a<b)}'; then
          best[$key]=$t
        fi
      done
    done
  done
done
for waveform in "${waveforms[@]}"; do
  for resolution in "24 bit" "float"; do
    awk -v n="  $waveform $resolution" -v q="${best[file $waveform $resolution]}" \
        -v s="${best[file $waveform 16 bit]}" 'BEGIN{
      r = (s > 0) ? q / s : 0;
      printf "%-34s %7.3f s   16 bit %7.3f s   ratio %5.2f (target <= 1.2) %s\n",
             n, q, s, r, (r <= 1.2 ? "met" : "NOT MET")}'
  done
done
echo "the same renders into a pipe, no file (the arithmetic alone; no target):"
for waveform in "${waveforms[@]}"; do
  for resolution in "24 bit" "float"; do
    awk -v n="  $waveform $resolution" -v q="${best[pipe $waveform $resolution]}" \
        -v s="${best[pipe $waveform 16 bit]}" 'BEGIN{
      printf "%-34s %7.3f s   16 bit %7.3f s   ratio %5.2f\n", n, q, s, (s > 0) ? q / s : 0}'
  done
done

echo "render 60 s of 1000 Hz at 96000 samples/s into a 24-bit FLAC (CPU time, best of 5):"
q=$(best_cpu "$quorgen" render --bandwidth 48000 --freq 1000 --period 60 --loop 60 --bits 24 \
      -o "$work/q.flac")
s=$(best_cpu sox -n -r 96000 -b 24 "$work/s.flac" synth 60 sine 1000)
ratio_line "  FLAC" "$q" "$s" 1.0
