// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quor::audio {

// PortAudio writes its own diagnostics to stderr ("Expression '…' failed in
// 'src/hostapi/alsa/pa_linux_alsa.c'", when a device goes away, for one); they mean nothing to
// a user, who is told what happened in the program's own words. The Debian library does not
// export its switch for them (PaUtil_SetDebugPrintFunction), so the program takes PortAudio's
// writes to stderr itself and drops them; everything else reaches stderr as before. Called by
// every user of PortAudio before its start.
void silencePortAudioDiagnostics();

}  // namespace quor::audio
