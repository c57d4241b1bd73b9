#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time of the window (process start to the main window's first paint, the splash's
# pauses left out, target <= 300 ms) and resident memory while a tone plays (target <= 80 MB),
# on a private virtual display. The tone plays into the test sound server when one runs
# (bench/run_all.sh starts it), otherwise into whatever the system's default output is.
#   window_startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: window_startup.sh BUILD_DIR [RUNS]}
runs=${2:-5}
program="$build/app/quor-generator"
[ -x "$program" ] || { echo "window_startup: $program is not built"; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_startup: $tool is missing"; exit 1; }
done

# shellcheck source=../scripts/private_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/private_display.sh"
private_session_start || exit 1

# One run: start, wait for the first paint; sets program_pid and paint_ms.
start_once() {
  local log=$1 started
  started=$(date +%s%N)
  QUOR_REPORT_FIRST_PAINT=1 "$program" >"$log" 2>&1 &
  program_pid=$!
  for _ in $(seq 200); do grep -q '^first-paint ' "$log" && break; sleep 0.02; done
  local painted
  painted=$(sed -n 's/^first-paint //p' "$log" | head -n1)
  [ -n "$painted" ] || { echo "window_startup: no first paint"; cat "$log"; exit 1; }
  paint_ms=$(( (painted - started) / 1000000 ))
}

times=()
for run in $(seq "$runs"); do
  start_once "$work/run$run.log"
  times+=("$paint_ms")
  kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
done
best=$(printf '%s\n' "${times[@]}" | sort -n | head -n1)
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "window first paint: median ${median} ms, best ${best} ms over ${runs} starts (target <= 300 ms)"
echo "  (the splash's pauses left out; a default start shows the splash for 1.35 s before it)"

start_once "$work/tone.log"
pids+=("$program_pid")
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Quor Generator' | head -n1)
xdotool windowfocus --sync "$window"
xdotool key --window "$window" F5
sleep 2
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status")
if command -v pactl >/dev/null && ! pactl list short sink-inputs 2>/dev/null | grep -q .; then
  echo "window_startup: no stream reached the sound server; the figure below is without a tone"
fi
xdotool key --window "$window" F5
echo "resident memory while a tone plays: $(( rss_kb / 1024 )) MB (target <= 80 MB)"
