// SPDX-License-Identifier: GPL-3.0-or-later
// Any command line for quorgen, its arguments separated by NUL bytes as the system hands them
// over. quorgen answers a usage error, or a request whose apply leaves finite working values
// and a positive sample rate; a few buffers of that tone, played into the simulated device,
// stay inside their buffers and within the sample range of their format. A sum that --expect
// accepts is held as the report writes it, and a render always has a file to write.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FuzzProperty.h"
#include "QuorgenOptions.h"
#include "SimulatedToneRun.h"
#include "ToneProperties.h"

namespace {

using namespace quor;
using fuzz::require;
using fuzz::requireFillStaysInside;
using fuzz::requireFiniteValues;
using fuzz::requireSamplesInRange;

std::vector<std::string> commandLine(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments{"quorgen"};
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || text[i] == '\0') {
      arguments.emplace_back(text + start, i - start);
      start = i + 1;
    }
  }
  return arguments;
}

void playAFewBuffers(const tools::QuorgenRequest& request) {
  tools::SimulatedToneRun run;
  auto& [device, output, controls, engine] = run;
  // quorgen's own usage error: the device list has no such item.
  if (request.device &&
      *request.device >= static_cast<int>(controls.items(Control::WaveDevice).size()))
    return;
  run.setUp(request);
  engine.toneSwitch.OnButtonClick();
  requireFiniteValues(engine.values);
  if (!controls.messages().empty()) {
    // A tone shorter than one buffer cannot start, in the window as here.
    require(
        controls.messages().back().ends_with("Choose a longer period or a smaller buffer size."),
        "the only refusal is a tone too short: " + controls.messages().back());
    return;
  }
  audio::TAudioOut& component = output.component();
  const audio::PcmFormat& format = device.lastFormat();
  const uint32_t frames = static_cast<uint32_t>(component.BufferSize()) / format.frameBytes();
  for (int i = 0; i < 3 && output.active(); ++i) {
    device.advance(frames);
    device.deliverPending();
  }
  requireSamplesInRange(device.played(), format.sampleFormat, request.offset,
                        request.fade.value_or(0) > 0 || device.mostChannels() == 2, request.dither);
  requireFillStaysInside(engine, component.BufferSize());
  requireFiniteValues(engine.values);
  engine.toneSwitch.stopsignal();
  device.deliverPending();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tools::ParsedCommandLine parsed = tools::parseQuorgenArguments(commandLine(data, size));
  if (!parsed.ok) {
    require(!parsed.error.empty(), "a usage error says what is wrong");
    return 0;
  }
  const tools::QuorgenCommand command = parsed.request.command;
  // A sum is held as the report writes it, so that any spelling of it compares equal.
  if (const std::optional<std::string>& sum = parsed.request.expect) {
    require(sum->size() == 64 && sum->find_first_not_of("0123456789abcdef") == std::string::npos,
            "an accepted --expect is 64 lower-case hexadecimal digits: " + *sum);
    require(command == tools::QuorgenCommand::Play || command == tools::QuorgenCommand::Render,
            "--expect is for play and render");
  }
  require(command != tools::QuorgenCommand::Render || !parsed.request.output.empty(),
          "a render has a file to write");
  if (command == tools::QuorgenCommand::Play || command == tools::QuorgenCommand::Render)
    playAFewBuffers(parsed.request);
  return 0;
}
