#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints how exact, how accurate and how cheap the noises are:
#   spectra:  third-octave deviations of white, pink and brown and band noise's skirts at
#             48000 and 96000 samples/s (quor_noise_bench; targets in its output)
#   cost:     one sample of each noise in the fill (quor_fill_bench; target for pink <= 10 ns)
#   render:   60 s of pink noise at 48000 samples/s into a WAV, twice (the files identical),
#             against `sox -n -r 48000 -b 16 out.wav synth 60 pinknoise`; processor time, best
#             of five; target ratio <= 1.0
# Usage: bench/noise_vs_sox.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: noise_vs_sox.sh BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=against_sox.sh
source "$here/against_sox.sh"
quorgen="$build/tools/quorgen"
noise="$build/bench/quor_noise_bench"
fill="$build/bench/quor_fill_bench"
missing=$(for p in "$quorgen" "$noise" "$fill" sox; do command -v "$p" >/dev/null || echo "$p"; done)
[ -z "$missing" ] || { echo "noise_vs_sox: not found:" $missing >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
"$noise" || status=1

echo "one sample of noise in the fill, 16 bit, 96000 samples/s:"
"$fill" --benchmark_filter='BM_Fill/wave:[3-6]/' --benchmark_format=json 2>/dev/null |
  awk -F'"' '/"name"/ {name=$4} /"ns_per_sample"/ {
    split($3, v, /[: ,]+/); ns = v[2] + 0; pink = name ~ /wave:4\/bits:16\/signal:0/;
    printf "  %-40s %6.2f ns%s\n", name, ns,
           pink ? sprintf(" (target <= 10) %s", ns <= 10 ? "met" : "NOT MET") : ""}'

pink=(render --waveform pink --bandwidth 24000 --period 60)
"$quorgen" "${pink[@]}" -o "$work/a.wav"
"$quorgen" "${pink[@]}" -o "$work/b.wav"
if cmp -s "$work/a.wav" "$work/b.wav"; then
  echo "two 60 s pink renders: identical, met"
else
  echo "two 60 s pink renders: they differ, NOT MET"
fi
echo "render 60 s of pink noise at 48000 samples/s into a 16-bit WAV (CPU time, best of 5):"
q=$(best_cpu "$quorgen" "${pink[@]}" -o "$work/q.wav")
s=$(best_cpu sox -n -r 48000 -b 16 "$work/s.wav" synth 60 pinknoise)
ratio_line "  pink noise" "$q" "$s" 1.0
exit $status
