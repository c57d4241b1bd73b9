// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <sndfile.h>

#include <string>

namespace quor::audio {

// The calls of libsndfile that a file render and the reading of a recording make. The library is loaded on the first render,
// not at program start: with its codecs it is a dozen libraries, whose loading would delay
// every tone that only plays.
struct SndfileLibrary {
  decltype(&sf_open_fd) openFd;
  decltype(&sf_open) open;              // a recording to read
  decltype(&sf_readf_double) readFramesDouble;
  decltype(&sf_command) command;
  decltype(&sf_seek) seek;
  decltype(&sf_format_check) formatCheck;
  decltype(&sf_write_raw) writeRaw;
  decltype(&sf_write_int) writeInt;
  decltype(&sf_write_float) writeFloat;
  decltype(&sf_strerror) errorText;
  decltype(&sf_close) close;
};

// The loaded library, or null with `error` set (then again on every call).
const SndfileLibrary* sndfileLibrary(std::string& error);

}  // namespace quor::audio
