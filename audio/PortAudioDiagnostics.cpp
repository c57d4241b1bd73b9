// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortAudioDiagnostics.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quor::audio {

namespace {

std::atomic<bool> silenced{false};

// Whether the code at `address` belongs to the PortAudio library.
bool inPortAudio(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "libportaudio") != nullptr;
}

}  // namespace

void silencePortAudioDiagnostics() {
  silenced.store(true, std::memory_order_relaxed);
}

}  // namespace quor::audio

// PortAudio prints every diagnostic with vfprintf(stderr, …) (its PaUtil_DebugPrint). Linked
// into a program, this definition comes before the C library's in the dynamic linker's lookup,
// so PortAudio's call arrives here; a call from anywhere else goes on unchanged.
extern "C" int vfprintf(FILE* stream, const char* format, va_list args) {
  if (stream == stderr && quor::audio::silenced.load(std::memory_order_relaxed) &&
      quor::audio::inPortAudio(__builtin_return_address(0))) {
    return 0;
  }
  using Print = int (*)(FILE*, const char*, va_list);
  static const auto libcPrint = reinterpret_cast<Print>(dlsym(RTLD_NEXT, "vfprintf"));
  return libcPrint != nullptr ? libcPrint(stream, format, args) : -1;
}
