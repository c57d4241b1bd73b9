// SPDX-License-Identifier: GPL-3.0-or-later
#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

// A program that leaks on purpose what a sound device layer could forget: the state of a
// PortAudio stream that its callback allocates on PortAudio's own thread, and the stream itself,
// left open at exit. The sanitizer stage must report the first: an allocation made under
// PortAudio's frames is ours all the same, and a rule that names the library would hide it.
// (The open stream stays reachable from PortAudio's list of streams, so it is no leak.)
namespace {

struct StreamState {
  char buffer[4096];
};

std::atomic<bool> called{false};

int callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
             PaStreamCallbackFlags, void*) {
  std::memset(output, 0, frames * sizeof(short));
  if (!called.exchange(true)) {
    auto* state = new StreamState;  // forgotten on purpose
    std::memset(state->buffer, 1, sizeof state->buffer);
  }
  return paContinue;
}

}  // namespace

int main() {
  if (Pa_Initialize() != paNoError) {
    std::puts("probe: PortAudio did not start");
    return 2;
  }
  PaStream* stream = nullptr;
  const PaError opened =
      Pa_OpenDefaultStream(&stream, 0, 1, paInt16, 48000, 256, callback, nullptr);
  if (opened != paNoError || Pa_StartStream(stream) != paNoError) {
    std::printf("probe: no stream: %s\n", Pa_GetErrorText(opened));
    return 2;
  }
  for (int i = 0; i < 200 && !called; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!called) {
    std::puts("probe: the stream never called back");
    return 2;
  }
  Pa_StopStream(stream);
  std::puts("probe: stream opened and its callback's state left behind");
  // The leak check aborts the process at its exit, before stdio would flush a pipe.
  std::fflush(stdout);
  return 0;
}
