#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sanitized build's leak check must see what a PortAudio stream's callback allocates and
# forgets: the probe leaks it, and this passes only when LeakSanitizer reports it.
#   leaked_stream.sh PROBE
set -uo pipefail
output=$("$1" 2>&1)
status=$?
if ! grep -q 'probe: stream opened and its callback' <<<"$output"; then
  echo "the probe's stream never ran its callback, so it proves nothing:"
  echo "$output"
  exit 1
fi
if [ "$status" -eq 0 ] || ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' <<<"$output"; then
  echo "what a PortAudio stream's callback leaked went unreported (exit status $status); the leak suppressions"
  echo "hide it (scripts/sanitizer-leaks.supp):"
  echo "$output" | tail -20
  exit 1
fi
echo "ok: what the stream's callback leaked was reported"
