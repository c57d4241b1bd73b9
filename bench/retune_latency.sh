#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time from a step of the frequency slider with Retune while playing on to the new
# frequency in the test sound server's monitor, with the smallest buffers (target: within the
# device's latency, plus the recording's own 25 ms).
#   retune_latency.sh BUILD_DIR [STEPS]
set -euo pipefail
build=${1:?usage: retune_latency.sh BUILD_DIR [STEPS]}
bench="$build/bench/quor_retune_latency_bench"
[ -x "$bench" ] || { echo "retune_latency: $bench is not built"; exit 1; }
# shellcheck source=../scripts/services.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/services.sh"
services_start
pactl info >/dev/null 2>&1 || { echo "  skipped: no sound server (pulseaudio) could be started"; exit 0; }
command -v Xvfb >/dev/null 2>&1 || { echo "  skipped: Xvfb is missing"; exit 0; }
# shellcheck source=../scripts/private_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/private_display.sh"
private_session_start || exit 1
"$bench" "${2:-6}"
