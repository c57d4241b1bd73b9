#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the figures of the synchronized sweep, its inverse and quorgen ir against their
# targets (quor_sweep_response_bench says which).
# Usage: bench/sweep_response.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: sweep_response.sh BUILD_DIR}
quorgen="$build/tools/quorgen"
bench="$build/bench/quor_sweep_response_bench"
for program in "$quorgen" "$bench"; do
  [ -x "$program" ] || { echo "sweep_response: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" "$quorgen" "$work"
