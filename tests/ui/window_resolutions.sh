#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a private virtual display, at 24 bits and in float: the kept settings
# choose the resolution (and the bandwidth of 24000 Hz, the sink's own rate), F5 plays the
# 1000 Hz default tone into the test sound server's null sink, which must hear it, and F5 stops
# it; Ctrl+X closes the program.
#   window_resolutions.sh PROGRAM TONE_PROBE
set -euo pipefail
program=$1
probe=$2
# shellcheck source=sink_capture.sh
source "$(dirname "${BASH_SOURCE[0]}")/sink_capture.sh"
sink_session_start || exit 1
sink_capture_start || exit 1

for resolution in "2:24 bit" "3:32 float"; do
  mkdir -p "$XDG_CONFIG_HOME/Nerovane"
  printf '[General]\nFs=3\nBuffers=2\nBufferSize=2\nSoundQ=%s\nWaveForm=0\nFlashscreenwhenfinished=0\nDisableScreensaver=0\nFreqSlider1=0\nPositiveOffset=0\n' \
    "${resolution%%:*}" >"$XDG_CONFIG_HOME/Nerovane/Quor Generator.conf"
  program_window_start "$program" || exit 1
  xdotool key --window "$window" --clearmodifiers F5
  sleep 0.5
  record 1.5 "$work/tone.raw"
  xdotool key --window "$window" --clearmodifiers F5
  sleep 0.5
  record 1 "$work/silence.raw"
  echo "${resolution#*:}, with the tone on:"
  "$probe" "$work/tone.raw" 48000 tone 1000
  echo "${resolution#*:}, after the second F5:"
  "$probe" "$work/silence.raw" 48000 silence
  program_window_close || exit 1
  grep -q "^SoundQ=${resolution%%:*}$" "$XDG_CONFIG_HOME/Nerovane/Quor Generator.conf" ||
    { echo "the resolution was not kept"; exit 1; }
done
