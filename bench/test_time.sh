#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long the test command makes a developer wait, measured as a newcomer meets it: clones the
# repository's committed state into a fresh folder beside it, runs the README's test command
# (./quor test, every stage: what CI runs), then changes one engine file and one window file in
# turn and reruns the suite, and prints the figures against their targets.
#   bench/test_time.sh [BUILD_DIR] [--cold]
# --cold: without the compiler cache, as on a machine that has never built the project.
# The build folder is not used: the clone builds its own.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cold=false
for argument in "$@"; do [ "$argument" = --cold ] && cold=true; done

# The clone lies beside this checkout, so that it shares the compiler cache as any second
# clone would (./quor hashes paths relative to their common folder).
work=$(mktemp -d "$(dirname "$here")/quor-test-time.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
git clone -q "$here" "$work/quor" || exit 1
# The test command's own services, not the ones a benchmark run may have started.
unset PULSE_SERVER PULSE_SINK PULSE_SOURCE PULSE_RUNTIME_PATH PULSE_CLIENTCONFIG ALSA_CONFIG_PATH
export QUOR_SERVICES_DIR="$work/services"
if $cold; then export CCACHE_DISABLE=1; fi

# timed NAME COMMAND...: runs it in the clone, keeps its output in the work folder, and sets
# seconds; a failing command ends the benchmark, since its time would mean nothing.
timed() {
  local name=$1 began
  shift
  began=$(date +%s.%N)
  if ! (cd "$work/quor" && "$@") >"$work/$name.log" 2>&1; then
    echo "test_time: '$*' failed; its output:" >&2
    tail -40 "$work/$name.log" >&2
    exit 1
  fi
  seconds=$(awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')
}

# An edit that changes what the compiler sees, as a developer's would (a touch alone is
# answered by the compiler cache).
edit() { printf '\n// %s\n' "changed by test_time.sh at $(date +%s.%N)" >>"$work/quor/$1"; }

verdict() { awk -v s="$1" -v t="$2" 'BEGIN { printf "%5.1f min (target <= %d min) %s\n", s / 60, t / 60, (s <= t) ? "met" : "NOT MET" }'; }

timed full ./quor test
full=$seconds
edit engine/SampleFast.cpp
timed engine ./quor test suite
engine=$seconds
edit ui/generator/TfrmGenerator.cpp
timed window ./quor test suite
window=$seconds

cache="compiler cache shared with this checkout"
$cold && cache="no compiler cache"
echo "test command times on $(nproc) cores, $cache:"
printf '  ./quor test from a fresh clone, every stage:      '; verdict "$full" 720
printf '  CI (.ci/run runs the same command):               '; verdict "$full" 900
printf '  one engine file changed, rebuild and the suite:   '; verdict "$engine" 120
printf '  one window file changed, rebuild and the suite:   '; verdict "$window" 120
grep -E '^==== ' "$work/full.log" | sed 's/^/  stage: /'
