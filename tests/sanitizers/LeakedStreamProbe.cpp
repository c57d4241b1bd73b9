// SPDX-License-Identifier: GPL-3.0-or-later
#include <portaudio.h>

#include <cstdio>

// A program that leaks an open PortAudio stream on purpose: it opens the default output and
// exits without closing the stream or ending the library. The sanitizer stage must report it,
// so that a stream our own code forgets is never hidden behind the library's own leaks.
int main() {
  if (Pa_Initialize() != paNoError) {
    std::puts("probe: PortAudio did not start");
    return 2;
  }
  PaStream* stream = nullptr;
  const PaError opened =
      Pa_OpenDefaultStream(&stream, 0, 1, paInt16, 48000, 1024, nullptr, nullptr);
  if (opened != paNoError) {
    std::printf("probe: no stream: %s\n", Pa_GetErrorText(opened));
    return 2;
  }
  std::puts("probe: stream opened and left open");
  stream = nullptr;
  return 0;
}
