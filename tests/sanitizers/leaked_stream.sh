#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sanitized build's leak check must see a PortAudio stream that is opened and never closed:
# the probe leaks one, and this passes only when LeakSanitizer reports it.
#   leaked_stream.sh PROBE
set -uo pipefail
output=$("$1" 2>&1)
status=$?
if ! grep -q 'probe: stream opened' <<<"$output"; then
  echo "the probe opened no stream, so it proves nothing:"
  echo "$output"
  exit 1
fi
if [ "$status" -eq 0 ] || ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' <<<"$output"; then
  echo "a leaked PortAudio stream went unreported (exit status $status); the leak suppressions"
  echo "hide it (scripts/sanitizer-leaks.supp):"
  echo "$output" | tail -20
  exit 1
fi
echo "ok: the leaked stream was reported"
