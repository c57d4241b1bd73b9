// SPDX-License-Identifier: GPL-3.0-or-later
#include "SndfileLibrary.h"

#include <optional>

#include "LoadedLibrary.h"

namespace quor::audio {

namespace {

// The name of the library whose interface sndfile.h describes (version 1 of its ABI).
constexpr const char* kLibraryName = "libsndfile.so.1";

struct Loaded {
  std::optional<SndfileLibrary> library;
  std::string error;
};

// Each libraryFunction fills one member of `l`. The table is kept only when loadLibrary reports no
// error text.
Loaded load() {
  Loaded loaded;
  SndfileLibrary l{};
  loaded.error = loadLibrary(
      kLibraryName, "libsndfile",
      {libraryFunction("sf_open_fd", l.openFd), libraryFunction("sf_open", l.open),
       libraryFunction("sf_readf_double", l.readFramesDouble),
       libraryFunction("sf_command", l.command),
       libraryFunction("sf_seek", l.seek), libraryFunction("sf_format_check", l.formatCheck),
       libraryFunction("sf_write_raw", l.writeRaw), libraryFunction("sf_write_int", l.writeInt),
       libraryFunction("sf_write_float", l.writeFloat), libraryFunction("sf_strerror", l.errorText),
       libraryFunction("sf_close", l.close)});
  if (loaded.error.empty()) loaded.library = l;
  return loaded;
}

}  // namespace

const SndfileLibrary* sndfileLibrary(std::string& error) {
  // The local static runs load once, on the first call. A failure is remembered, so every later
  // call returns the same error without trying again.
  static const Loaded loaded = load();
  if (!loaded.library) {
    error = loaded.error;
    return nullptr;
  }
  return &*loaded.library;
}

}  // namespace quor::audio
