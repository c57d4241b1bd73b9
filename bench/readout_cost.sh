#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what the live readout costs beside the tone alone: a logarithmic sweep at 192000
# samples per second filled buffer after buffer, with and without the readout's question at
# every buffer (quor_readout_bench: nine runs of each, interleaved at random, the fastest of
# each, as the least disturbed by the rest of the machine). Target: within 1 %, no cost that
# can be told from the run-to-run noise.
# Usage: bench/readout_cost.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: readout_cost.sh BUILD_DIR}
bench="$build/bench/quor_readout_bench"
[ -x "$bench" ] || { echo "readout_cost: $bench is not built" >&2; exit 1; }
"$bench" --benchmark_format=json --benchmark_enable_random_interleaving=true 2>/dev/null |
  python3 -c '
import json, sys
runs = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") == "iteration":
        name = b["run_name"].split("/")[0]
        runs[name] = min(runs.get(name, float("inf")), b["ns_per_sample"])
alone, with_readout = runs["BM_ToneAlone"], runs["BM_ToneWithReadout"]
ratio = with_readout / alone
print("readout: tone alone %.3f ns/sample   tone with readout %.3f ns/sample   ratio %.3f "
      "(target <= 1.01) %s" % (alone, with_readout, ratio, "met" if ratio <= 1.01 else "NOT MET"))
'
