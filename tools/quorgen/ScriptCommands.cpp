// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptCommands.h"

#include <cmath>
#include <optional>

#include "Channels.h"
#include "FileWaveOut.h"
#include "PortAudioWaveOut.h"
#include "QuorgenChecks.h"
#include "QuorgenRun.h"
#include "QuorgenSetup.h"
#include "SampleCheck.h"
#include "ScriptCheck.h"
#include "ScriptFile.h"
#include "ScriptLine.h"
#include "ScriptPlayHost.h"
#include "ScriptRenderHost.h"
#include "ToneError.h"

namespace quor::tools {

namespace {

// Renders shorter than this end before a bar would tell anyone anything.
constexpr double kSecondsWorthABar = 5;

// The script read as the check reads it; a file that cannot be read says so as a run would.
std::optional<ScriptCheck> readAndCheck(const QuorgenRequest& request, std::ostream& err) {
  useNoteReference(request);
  try {
    return checkScript(readScriptLines(request.script), requestedBandwidth(request));
  } catch (const ToneError& e) {
    err << "quorgen: " << request.script << ": " << e.what() << "\n";
    return std::nullopt;
  }
}

// The script's account for --report and --expect, hooked to the run, its host and its device,
// once the command line is worked into the window.
void watchSamples(const QuorgenRequest& request, SampleCheck& check, QuorgenScriptRun& run,
                  ScriptConsoleHost& host, audio::QueuedWaveOut& device) {
  SampleReport* report = check.report();
  if (report == nullptr) return;
  report->takeOptions(request, run.controls());
  device.setSampleTap(report);
  host.onLineTaken = [report](int64_t lineCounter, const ScriptFields& fields) {
    report->takeLine(lineCounter, fields);
  };
}

// Starts the account; false when the request cannot have it (said on `err`, with `status`).
bool startCheck(SampleCheck& check, std::ostream& err, int& status) {
  std::string refused;
  status = check.start(refused);
  if (status != 0) err << "quorgen: " << refused << "\n";
  return status == 0;
}

audio::PcmFormat fileFormat(int32_t sampleRate, int bits, int channels) {
  return audio::pcmFormat(static_cast<uint32_t>(sampleRate), static_cast<uint16_t>(channels),
                          static_cast<uint16_t>(bits));
}

}  // namespace

int playScriptCommand(const QuorgenRequest& request, std::ostream& err, int input, bool interactive,
                      const ScriptRunHook& ready) {
  // A file that cannot be read is the run's to report, as the window reports it.
  std::optional<ScriptCheck> check;
  try {
    check = checkScript(readScriptLines(request.script), requestedBandwidth(request));
  } catch (const ToneError&) {
  }
  if (check && check->pass.repeatsWithoutSound()) {
    err << "quorgen: " << request.script << " repeats (line " << check->pass.endingLine
        << ") without a tone, sweep or delay: it would run for ever and play nothing\n";
    return QuorgenRun::kFailed;
  }
  SampleCheck samples(request);
  if (int status = 0; !startCheck(samples, err, status)) return status;
  audio::PortAudioWaveOut device(devicesToStart(request));
  ScriptPlayHost host(err, input, interactive);
  QuorgenScriptRun run(request, device, host);
  if (ready) ready(run);
  if (const std::string refused = run.prepare(); !refused.empty()) {
    err << "quorgen: " << refused << "\n";
    return QuorgenRun::kUsage;
  }
  watchSamples(request, samples, run, host, device);
  run.run();
  const int status = run.status(err);
  if (status == QuorgenRun::kInterrupted) return status;
  if (std::string error; !samples.settle({}, error)) {
    err << "quorgen: " << error << "\n";
    return QuorgenRun::kFailed;
  }
  return status;
}

int renderScriptCommand(const QuorgenRequest& request, std::ostream& err, bool progress,
                        const ScriptRunHook& ready) {
  // Whether the script repeats is known before anything is written: the lines run in order,
  // and the first "end", "repeat" or invalid line ends the first pass.
  const std::optional<ScriptCheck> check = readAndCheck(request, err);
  if (!check) return QuorgenRun::kFailed;
  const ScriptPass& pass = check->pass;
  const bool repeats = pass.ending == ScriptPass::Ending::Repeat;
  std::string error;
  if (repeats && !request.lengthSeconds) {
    err << "quorgen: " << request.script << " repeats (line " << pass.endingLine
        << "): render needs --length SECONDS\n";
    return QuorgenRun::kUsage;
  }
  if (pass.repeatsWithoutSound()) {
    err << "quorgen: " << request.script << " repeats without a tone, sweep or delay: it would "
        << "never reach --length\n";
    return QuorgenRun::kFailed;
  }

  SampleCheck samples(request);
  if (int status = 0; !startCheck(samples, err, status)) return status;
  audio::FileWaveOut file(request.output, request.fileType);
  if (!file.prepare(error)) {
    err << "quorgen: " << error << "\n";
    return QuorgenRun::kFailed;
  }
  ScriptRenderHost host(err, file);
  QuorgenScriptRun run(request, file, host);
  if (ready) ready(run);
  if (const std::string refused = run.prepare(); !refused.empty()) {
    err << "quorgen: " << refused << "\n";
    return QuorgenRun::kUsage;
  }
  watchSamples(request, samples, run, host, file);
  if (samples.report())
    samples.report()->setFileType(std::string(audio::fileTypeWord(*file.type())));
  const int32_t rate = run.sampleRate();
  uint64_t limit = 0;
  if (request.lengthSeconds) {
    // As with --loop: however short, at least one sample.
    limit = static_cast<uint64_t>(std::max(1LL, std::llround(*request.lengthSeconds * rate)));
  }
  const double expected = request.lengthSeconds.value_or(pass.seconds);
  file.setExpectedFrames([&] { return static_cast<uint64_t>(std::ceil(expected * rate)); });
  // A script that plays two channels anywhere writes them throughout, its mono tones on both.
  const int channels =
      pass.twoChannels || request.channels.value_or(0) != static_cast<int>(ChannelMode::Mono) ? 2
                                                                                              : 1;
  run.setChannelCount(channels);
  if (!file.beginFile(fileFormat(rate, run.bitsPerSample(), channels), error)) {
    err << "quorgen: " << error << "\n";
    return QuorgenRun::kFailed;
  }
  if (limit > 0) file.setFrameLimit(limit);
  std::optional<ProgressBar> bar;
  if (progress && expected > kSecondsWorthABar) bar.emplace(err, expected);
  host.begin(
      rate, limit, [&run] { run.cancel(); }, bar ? &*bar : nullptr);

  const NoiseCounts noiseBefore = noiseCounts();
  run.run();
  if (bar) bar->finish(host.secondsRendered());
  const int status = run.status(err);
  // Cut off by Ctrl+C the file is not kept, nor when a write failed; an error of the script
  // keeps what was played up to its line.
  if (status == QuorgenRun::kInterrupted) return status;
  if (!samples.settle([&file](std::string& e) { return file.commit(e); }, error)) {
    err << "quorgen: " << error << "\n";
    return QuorgenRun::kFailed;
  }
  if (status == QuorgenRun::kDone) sayClippedNoise(noiseBefore, err);
  return status;
}

int checkScriptCommand(const QuorgenRequest& request, std::ostream& out, std::ostream& err) {
  const std::optional<ScriptCheck> check = readAndCheck(request, err);
  if (!check) return QuorgenRun::kFailed;
  for (const ScriptFinding& finding : check->findings)
    out << formatFinding(request.script, finding) << "\n";
  return check->hasErrors() ? QuorgenRun::kFailed : QuorgenRun::kDone;
}

}  // namespace quor::tools
