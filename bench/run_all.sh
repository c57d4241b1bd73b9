#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints every performance figure of the project, each against its target, in one run, and
# exits non-zero when a figure misses its target or a benchmark fails.
set -uo pipefail
build=${1:?usage: run_all.sh BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../scripts/services.sh"
services_start
trap services_stop EXIT
missed=()
for script in synthesis_vs_sox.sh audio_vs_sox.sh window_startup.sh ui_stall.sh start_latency.sh \
    script_wait.sh script_render_vs_sox.sh hires_vs_sox.sh noise_vs_sox.sh sweep_response.sh readout_cost.sh \
    retune_latency.sh soak.sh test_time.sh audio_layer_lines.sh; do
  [ -x "$here/$script" ] || continue
  echo "== $script"
  log=$(mktemp)
  "$here/$script" "$build" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ] || grep -qiE 'not met' "$log"; then missed+=("$script"); fi
  rm -f "$log"
done
echo
if [ ${#missed[@]} -ne 0 ]; then
  echo "bench: targets missed or benchmarks failed in: ${missed[*]}"
  exit 1
fi
echo "bench: every target met"
