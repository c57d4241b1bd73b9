// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileType.h"

namespace quor::tools {

enum class QuorgenCommand { Play, Render, Check, Devices, Ir, Help, Version };

// What the command line asks for, in the window's own terms: texts as a user types them and
// item indexes of the lists. Unset fields keep the window's first-start state.
struct QuorgenRequest {
  QuorgenCommand command = QuorgenCommand::Help;
  std::optional<std::string> freq, init, final, period, level, pulses, duty;
  bool sweep = false;
  std::optional<bool> logarithmic;
  bool synchronized = false;  // --ess: Synchronized checked
  // --sweep-fade IN,OUT: the synchronized sweep's half-Hann fades in milliseconds.
  std::optional<std::pair<float, float>> sweepFade;
  std::string inverse;          // render --inverse: the inverse filter's file
  std::optional<int> waveform;  // WaveForm item index
  bool offset = false;
  std::optional<int> channels;      // Channels item index
  std::optional<std::string> beat;  // the Beat field
  std::optional<double> loopSeconds;
  std::optional<int> bandwidth;             // FSList item index
  std::optional<int> bits;                  // cboSoundQuality item index
  bool dither = false;                      // Dither in the Tools menu
  std::optional<uint64_t> seed;             // the noise's seed
  std::optional<int> fade;                  // Soft start and stop in the Tools menu, ms (0: off)
  std::optional<double> noteReference;      // --a4: where note names start from
  std::optional<int> buffers;               // Buffers item index
  std::optional<int> bufferSize;            // BufferSizeEdit item index
  std::optional<int> device;                // WaveDevice item index
  std::string output;                       // render: the sound file
  bool outputNamed = false;                 // render: -o given, rather than the name --expect chose
  std::optional<audio::FileType> fileType;  // render: --type, else the name's extension

  // play, render and check: the tone script; empty for one tone. ir: the recording.
  std::string script;
  // render of a script: the seconds of output after which the run is cut off.
  std::optional<double> lengthSeconds;
  // play and render: the JSON report of every sample ("" for none), and the SHA-256 that the
  // sample data must have (64 lower-case hexadecimal digits).
  std::string reportFile;
  std::optional<std::string> expect;
};

struct ParsedCommandLine {
  bool ok = false;
  std::string error;  // when not ok: what is wrong, for the usage message
  QuorgenRequest request;
};

// `arguments` includes the program name, as argv gives it. Options may come before, between or
// after the command and the script; "--" ends the options.
ParsedCommandLine parseQuorgenArguments(const std::vector<std::string>& arguments);

// Where render writes when --expect is given without -o: beside the script, under its name
// with ".wav", or quorgen.wav for a tone.
std::string defaultRenderOutput(const std::string& script);

// The full --help text.
std::string quorgenHelp();

}  // namespace quor::tools
