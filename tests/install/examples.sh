#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command example of README.md and of the manual pages runs and does what its text says.
# A play is rendered into a WAV file in a temporary folder instead, and the file is measured.
# The README's tone script is the script the examples name. An example this script does not
# know fails it, so a new one comes with what it should do.
#   examples.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/installed_checks.sh"
installed_checks_begin sox soxi dpkg
quorgen=$build/tools/quorgen
[ -x "$quorgen" ] || fail "$quorgen is not built"

# The command lines of the README's indented code blocks (a trailing "# ..." is a note), and
# the README's tone script: the block that starts with a script command.
readme_commands() {
  sed -n 's/^    \(\(quorgen\|quor-generator\|quor-script-editor\|\.\/quor\|sudo\|cmake\) .*\)$/\1/p' \
    "$source_dir/README.md" | sed 's/ *#.*$//'
}
readme_script() {
  awk '/^    (rem|tone|sweep|delay) / { inside = 1 }
       inside && !/^    / { exit }
       inside { sub(/^    /, ""); print }' "$source_dir/README.md"
}
# The examples of the manual pages: the bold lines of each EXAMPLES section.
manual_commands() {
  local page
  for page in "$source_dir"/packaging/man/*.h2m; do
    awk '/^\[/ { inside = ($0 == "[EXAMPLES]") } inside && /^\.B / { sub(/^\.B /, ""); print }' \
      "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g'
  done
}

cd "$work"
readme_script >warm-up.qvs
[ -s warm-up.qvs ] || fail "README.md shows no tone script"
grep -q '^end$' warm-up.qvs || fail "the README's tone script does not end with 'end'"
cp warm-up.qvs sequence.qvs
sed 's/^end$/repeat/' warm-up.qvs >loop.qvs

# expect_wav FILE RATE SECONDS ENDS [HZ [PEAK]]: FILE holds SECONDS at RATE samples per
# second, less what ENDS tones that end by themselves leave of their last buffer (each stops
# after the last whole buffer of 8192 samples that its period fills); and, when given, a tone
# of about HZ whose peak is PEAK of full scale (within 1 %).
expect_wav() {
  local file=$1 rate=$2 seconds=$3 ends=$4 hz=${5:-} peak=${6:-} stats samples
  [ "$(soxi -r "$file")" = "$rate" ] || fail "$file has $(soxi -r "$file") samples/s, not $rate"
  samples=$(soxi -s "$file")
  [ "$samples" -le "$((rate * seconds))" ] && [ "$samples" -ge "$((rate * seconds - ends * 8192))" ] ||
    fail "$file holds $samples samples, not $seconds s at $rate"
  stats=$(sox "$file" -n stat 2>&1)
  if [ -n "$hz" ]; then
    awk -v hz="$hz" '/^Rough   frequency:/ { f = $3 } END { exit !(f > hz * 0.98 && f < hz * 1.02) }' \
      <<<"$stats" || fail "$file is not a tone of $hz Hz: $stats"
  fi
  if [ -n "$peak" ]; then
    awk -v p="$peak" '/^Maximum amplitude:/ { m = $3 } END { exit !(m > p * 0.99 && m < p * 1.01) }' \
      <<<"$stats" || fail "$file does not peak at $peak of full scale: $stats"
  fi
}

# run_example COMMAND: runs it (a play as a render) and checks what its text says.
run_example() {
  local command=$1 words out
  read -r -a words <<<"$command"
  case "$command" in
    "./quor run" | "./quor test" | "./quor package")
      # The project's own entry: CI runs ./quor test, the debian_package test makes the
      # package as ./quor package does, and ./quor run is ./quor build and the window.
      echo "skipped (the build itself): $command"
      return ;;
    "sudo apt install ./build/package/"*)
      [ "${words[3]}" = "./build/package/quor-generator_${version}-1_$(dpkg --print-architecture).deb" ] ||
        fail "'$command' does not name the package ./quor package makes"
      echo "ok: $command names the package ./quor package makes"
      return ;;
    "quorgen render --period 2 -o - | sox -t wav - -n stat")
      # The WAV on standard output, read from the pipe: two seconds at 22050 samples/s.
      out=$(bash -c "set -o pipefail; ${command/quorgen/$quorgen}" 2>&1) ||
        fail "'$command' failed: $out"
      grep -qE '^Samples read: +44100$' <<<"$out" || fail "'$command' read: $out"
      echo "ok: $command"
      return ;;
    quorgen\ play\ *)
      words=(render "${words[@]:2}" -o "$work/played.wav") ;;
    quorgen\ *)
      words=("${words[@]:1}") ;;
    *)
      fail "an example of an unknown program: $command" ;;
  esac
  out=$("$quorgen" "${words[@]}" 2>&1 </dev/null) || fail "'$command' failed: $out"
  case "$command" in
    "quorgen play --freq 440 --level 80 --loop 5")
      expect_wav played.wav 22050 5 0 440 0.1 ;;
    "quorgen play --sweep --init 20 --final 20000 --period 10 --bandwidth 22050")
      expect_wav played.wav 44100 10 1 ;;
    "quorgen render --bandwidth 48000 --period 3 -o tone.wav")
      expect_wav tone.wav 96000 3 1 1000 ;;
    "quorgen render --channels binaural --beat 4 --period 10 -o beat.wav")
      [ "$(soxi -c beat.wav)" = 2 ] || fail "beat.wav has $(soxi -c beat.wav) channels, not 2"
      expect_wav beat.wav 22050 10 0
      sox beat.wav left.wav remix 1 && sox beat.wav right.wav remix 2
      expect_wav left.wav 22050 10 0 1000 1
      expect_wav right.wav 22050 10 0 1004 1
      rm -f left.wav right.wav ;;
    "quorgen render --bandwidth 96000 --bits 24 --period 3 -o tone.flac")
      [ "$(soxi -t tone.flac)" = flac ] || fail "tone.flac is $(soxi -t tone.flac), not FLAC"
      [ "$(soxi -b tone.flac)" = 24 ] || fail "tone.flac has $(soxi -b tone.flac) bits, not 24"
      expect_wav tone.flac 192000 3 1 1000 ;;
    "quorgen render --waveform pink --bandwidth 24000 --period 60 -o pink.wav")
      expect_wav pink.wav 48000 60 0
      [ "$out" = "quorgen: 0 of 2880000 noise samples clipped" ] || fail "'$command' said: $out"
      cp pink.wav first-pink.wav
      "$quorgen" "${words[@]}" >/dev/null 2>&1 || fail "'$command' failed the second time"
      cmp -s pink.wav first-pink.wav || fail "'$command' wrote another file the second time"
      rm -f first-pink.wav ;;
    "quorgen check warm-up.qvs" | "quorgen check sequence.qvs")
      [ -z "$out" ] || fail "'$command' finds: $out" ;;
    "quorgen render warm-up.qvs -o warm-up.wav")
      expect_wav warm-up.wav 22050 21 3 ;;
    "quorgen play sequence.qvs")
      expect_wav played.wav 22050 21 3 ;;
    "quorgen render --bandwidth 22050 --length 600 loop.qvs -o loop.wav")
      expect_wav loop.wav 44100 600 0 ;;
    "quorgen render --sweep --ess --init 20 --final 20000 --period 10 --bandwidth 24000 --sweep-fade 10,10 --inverse inverse.wav -o sweep.wav")
      # 29 cycles of 20 Hz: L = 1.45 s and 480780 samples, the sweep and its inverse alike.
      grep -q 'L = 1.45 s (69600.0 samples; f1 L = 29 cycles), 480780 samples' <<<"$out" ||
        fail "'$command' says: $out"
      [ "$(soxi -r sweep.wav)" = 48000 ] && [ "$(soxi -s sweep.wav)" = 480780 ] ||
        fail "sweep.wav holds $(soxi -s sweep.wav) samples at $(soxi -r sweep.wav)"
      [ "$(soxi -s inverse.wav)" = 480780 ] && [ "$(soxi -e inverse.wav)" = "Floating Point PCM" ] ||
        fail "inverse.wav is $(soxi -e inverse.wav), $(soxi -s inverse.wav) samples"
      # The recording the next example reads: the sweep through an equalizer.
      sox sweep.wav recording.wav vol 0.5 equalizer 1000 1q 6 ;;
    "quorgen ir recording.wav --ess --init 20 --final 20000 --period 10 --bandwidth 24000 --sweep-fade 10,10 -o ir.wav")
      grep -q '^linear response at sample 124707 ' <<<"$out" && grep -q '^harmonic 2 at sample 76464.0 ' <<<"$out" ||
        fail "'$command' says: $out"
      [ "$(soxi -r ir.wav)" = 48000 ] || fail "ir.wav has $(soxi -r ir.wav) samples/s" ;;
    "quorgen render warm-up.qvs -o warm-up.wav --report warm-up.json" | \
    "quorgen play sequence.qvs --report played.json")
      # The report's sum is sha256sum of the WAV file's data: the samples after its header.
      report=warm-up.json
      [ "$command" = "quorgen play sequence.qvs --report played.json" ] && report=played.json
      wav=${report%.json}.wav
      sum=$(sed -n 's/^  "sha256": "\([0-9a-f]*\)",$/\1/p' "$report")
      data=$(sox "$wav" -t raw - | sha256sum | cut -d' ' -f1)
      [ -n "$sum" ] && [ "$sum" = "$data" ] || fail "$report sums $sum, the data of $wav $data"
      grep -q '"command": "sweep"' "$report" || fail "$report has no segment of a sweep line" ;;
    "quorgen render warm-up.qvs -o checked.wav --expect "* | "quorgen render sequence.qvs --expect "*)
      # The README's script is still the one whose sum the examples give.
      [ -f checked.wav ] || [ -f sequence.wav ] || fail "'$command' kept no file"
      rm -f checked.wav sequence.wav ;;
    "quorgen devices")
      grep -q '^ *0\b' <<<"$out" || fail "'$command' lists no item 0: $out" ;;
    *)
      fail "an example without a check of what it does; add one to examples.sh: $command" ;;
  esac
  rm -f played.wav
  echo "ok: $command"
}

count=0
while IFS= read -r command; do
  run_example "$command"
  count=$((count + 1))
done < <(readme_commands; manual_commands)
[ "$count" -ge 10 ] || fail "only $count examples found in README.md and the manual pages"
