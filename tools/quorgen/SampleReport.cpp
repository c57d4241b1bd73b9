// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleReport.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "Channels.h"
#include "Fade.h"
#include "FileErrorText.h"
#include "FileReplace.h"
#include "Noise.h"
#include "NoteName.h"
#include "ReplaceTarget.h"
#include "ScriptLine.h"
#include "ToneControls.h"
#include "Version.h"
#include "WindowLayout.h"

namespace quor::tools {

namespace {

// `field` indexes the script line's fields; `name` is the key it gets in the report.
struct FieldName {
  int field;
  const char* name;
};

// The lines that sound or wait, and the names of the fields each takes: the options' names
// for the window's fields they go into.
struct SegmentCommand {
  // Compared with fields[1], the line's command word. The fields a command takes start at index 2.
  const char* word;
  std::vector<FieldName> fields;
};

// Built once, on the first call.
const std::vector<SegmentCommand>& segmentCommands() {
  static const std::vector<SegmentCommand> commands = {
      {"tone", {{2, "freq"}, {3, "period"}, {4, "pulses"}, {5, "duty"}, {6, "level"}}},
      {"sweep",
       {{2, "init"},
        {3, "final"},
        {4, "period"},
        {5, "pulses"},
        {6, "duty"},
        {7, "level"},
        {8, "log"}}},
      {"delay", {{2, "seconds"}}},
      {"pause", {}},
  };
  return commands;
}

// Any value outside the four cases gives "".
const char* sampleFormatName(audio::SampleFormat format) {
  switch (format) {
    case audio::SampleFormat::Unsigned8:
      return "u8";
    case audio::SampleFormat::Signed16:
      return "s16le";
    case audio::SampleFormat::Signed24:
      return "s24le";
    case audio::SampleFormat::Float32:
      return "f32le";
  }
  return "";
}

// The number a list item shows ("5512.5", "16384"), as a JSON number.
nlohmann::ordered_json itemNumber(const ToneControls& controls, Control list) {
  // std::stod reads a leading number. "16384" becomes the integer 16384 and "5512.5" stays a
  // double. A text with no leading number throws and is kept as a string.
  const std::string text = controls.text(list);
  try {
    const double value = std::stod(text);
    if (value == static_cast<int64_t>(value)) return static_cast<int64_t>(value);
    return value;
  } catch (const std::exception&) {
    return text;
  }
}

template <typename Value>
nlohmann::ordered_json orNull(const std::optional<Value>& value) {
  // A missing value becomes JSON null rather than an absent key.
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

// Keys set here fix their place in the ordered JSON. Later assignments replace the values where
// they stand, so the output order is the one given here.
SampleReport::SampleReport(bool segments) : withSegments_(segments) {
  report_["program"] = "quorgen";
  report_["product"] = kProductName;
  report_["version"] = kVersion;
  // In the order a reader looks for them.
  for (const char* key : {"command", "options", "format"}) report_[key] = nullptr;
  report_["segments"] = nlohmann::ordered_json::array();
  report_["samples"] = 0;
  report_["sha256"] = nullptr;
  report_["noise"] = {{"samples", 0}, {"clipped", 0}};
  report_["extras"] = nlohmann::ordered_json::object();
}

void SampleReport::takeOptions(const QuorgenRequest& request, const ToneControls& controls) {
  report_["command"] = request.command == QuorgenCommand::Render ? "render" : "play";
  // Index 3 is 32-bit float, 2 is 24 and 1 is 16. Any other index, -1 for none included, counts as
  // 8.
  const int resolution = controls.itemIndex(Control::cboSoundQuality);
  static const std::vector<std::string> waveforms = {"sine", "square", "triangular", "white",
                                                     "pink", "brown",  "band"};
  // An index outside the seven names, or none selected, gives null.
  const int waveform = controls.itemIndex(Control::WaveForm);
  nlohmann::ordered_json options = {
      {"freq", controls.text(Control::fEdit)},
      {"sweep", controls.activePage() == SignalPage::Sweep},
      {"init", controls.text(Control::fInit)},
      {"final", controls.text(Control::fFinal)},
      {"log", controls.checked(Control::Logarithmic)},
      {"ess", controls.checked(Control::Synchronized)},
      {"sweep-fade", request.sweepFade ? nlohmann::ordered_json::array(
                                             {request.sweepFade->first, request.sweepFade->second})
                                       : nlohmann::ordered_json(nullptr)},
      {"period", controls.text(Control::Duration)},
      {"level", controls.text(Control::Amplitude)},
      {"waveform", waveform >= 0 && waveform < static_cast<int>(waveforms.size())
                       ? nlohmann::ordered_json(waveforms[waveform])
                       : nlohmann::ordered_json(nullptr)},
      {"seed", request.seed.value_or(kDefaultNoiseSeed)},
      {"pulses", controls.text(Control::Pulses)},
      {"duty", controls.text(Control::DutyCycle)},
      {"offset", controls.checked(Control::chkPositiveOffset)},
      {"loop", orNull(request.loopSeconds)},
      {"bandwidth", itemNumber(controls, Control::FSList)},
      {"bits", resolution == 3   ? 32
               : resolution == 2 ? 24
               : resolution == 1 ? 16
                                 : 8},
      {"float", resolution == 3},
      {"dither", controls.menuChecked(MenuOption::Dither)},
      {"fade", controls.menuChecked(MenuOption::SoftStartStop) ? fadeLength() : 0},
      {"a4", noteReference()},
      {"buffers", itemNumber(controls, Control::Buffers)},
      {"buffer-size", itemNumber(controls, Control::BufferSizeEdit)},
      {"channels", channelWord(channelModeOfIndex(controls.itemIndex(Control::Channels)))},
      {"beat", controls.text(Control::Beat)},
      {"script", request.script.empty() ? nlohmann::ordered_json(nullptr)
                                        : nlohmann::ordered_json(request.script)},
      {"length", orNull(request.lengthSeconds)},
      {"report", request.reportFile.empty() ? nlohmann::ordered_json(nullptr)
                                            : nlohmann::ordered_json(request.reportFile)},
      {"expect", orNull(request.expect)},
  };
  // A render records its output file and its inverse option; play records the selected device item
  // instead.
  if (request.command == QuorgenCommand::Render) {
    options["output"] = request.output;
    options["inverse"] = request.inverse.empty() ? nlohmann::ordered_json(nullptr)
                                                 : nlohmann::ordered_json(request.inverse);
  } else {
    options["device"] = controls.itemIndex(Control::WaveDevice);
  }
  report_["options"] = std::move(options);
}

// A sweep records init, final and log as "1" or "0"; a constant tone records freq. oneTone_ is set
// before the segment starts, so its bytes are not summed a second time.
void SampleReport::takeTone(const ToneControls& controls) {
  const bool sweep = controls.activePage() == SignalPage::Sweep;
  nlohmann::ordered_json fields;
  if (sweep) {
    fields = {{"init", controls.text(Control::fInit)}, {"final", controls.text(Control::fFinal)}};
  } else {
    fields = {{"freq", controls.text(Control::fEdit)}};
  }
  fields["period"] = controls.text(Control::Duration);
  fields["pulses"] = controls.text(Control::Pulses);
  fields["duty"] = controls.text(Control::DutyCycle);
  fields["level"] = controls.text(Control::Amplitude);
  if (sweep) fields["log"] = controls.checked(Control::Logarithmic) ? "1" : "0";
  oneTone_ = true;
  startSegment({{"command", sweep ? "sweep" : "tone"}, {"fields", std::move(fields)}});
}

// Every line ends the segment under way. A line whose word is not in the table starts none, so its
// samples count in the whole but in no segment. For example, a "delay" line records fields[2] as
// "seconds".
void SampleReport::takeLine(int64_t lineCounter, const ScriptFields& fields) {
  endSegment();
  for (const SegmentCommand& command : segmentCommands()) {
    if (fields[1] != command.word) continue;
    nlohmann::ordered_json taken = nlohmann::ordered_json::object();
    for (const FieldName& field : command.fields) taken[field.name] = fields[field.field];
    startSegment({{"line", lineCounter}, {"command", command.word}, {"fields", std::move(taken)}});
    return;
  }
}

// first_sample is the frame count so far. After 48000 frames, the next segment starts at 48000.
void SampleReport::startSegment(nlohmann::ordered_json entry) {
  endSegment();
  entry["first_sample"] = frames_;
  segment_ = std::move(entry);
  segmentFrames_ = 0;
}

void SampleReport::endSegment() {
  if (!segment_) return;
  nlohmann::ordered_json& entry = *segment_;
  // The count covers only frames that arrived while this segment was under way.
  entry["samples"] = segmentFrames_;
  // The one segment of a tone is the whole, whose sum finish adds.
  if (withSegments_ && !oneTone_) entry["sha256"] = segmentSum_.finish();
  report_["segments"].push_back(std::move(entry));
  segment_.reset();
}

// The last segment is closed before the whole sum is taken. In a one-tone run, that sum is copied
// into the single segment.
void SampleReport::finish() {
  endSegment();
  sum_ = whole_.finish();
  if (withSegments_ && oneTone_)
    for (nlohmann::ordered_json& entry : report_["segments"]) entry["sha256"] = sum_;
  report_["samples"] = frames_;
  report_["sha256"] = sum_;
  const NoiseCounts now = noiseCounts();
  // Only noise made since this account was constructed is counted.
  report_["noise"] = {{"samples", now.made - noiseBefore_.made},
                      {"clipped", now.clipped - noiseBefore_.clipped}};
}

// frameBytes_ follows every open, so later byte counts convert at the current frame size. format_
// keeps the first open's format; a later open on other channels is noted on the segment under way.
void SampleReport::begin(const audio::PcmFormat& format) {
  frameBytes_ = format.frameBytes();
  if (!format_) {
    format_ = format;
  } else if (format.channels != format_->channels && segment_) {
    // A script played on a sound device opens it for each tone, on the channels it chose.
    (*segment_)["channels"] = format.channels;
  }
}

// Every byte is summed. Frames are bytes divided by frameBytes_: 4096 bytes of s16le stereo, 4
// bytes a frame, make 1024 frames. Before any begin, frameBytes_ is 0 and bytes are summed but not
// counted.
void SampleReport::samples(const uint8_t* bytes, size_t count) {
  whole_.update(bytes, count);
  if (frameBytes_ > 0) {
    frames_ += count / frameBytes_;
    if (segment_) segmentFrames_ += count / frameBytes_;
  }
  if (withSegments_ && segment_ && !oneTone_) segmentSum_.update(bytes, count);
}

// Works on a copy, so report_ is unchanged and json() can be called again.
nlohmann::ordered_json SampleReport::json() const {
  nlohmann::ordered_json report = report_;
  if (format_) {
    nlohmann::ordered_json format = {
        {"rate", format_->sampleRate},
        {"channels", format_->channels},
        {"sample_format", sampleFormatName(format_->sampleFormat)},
        {"bits", format_->bitsPerSample},
        {"frame_bytes", format_->frameBytes()},
    };
    if (!fileType_.empty()) format["file_type"] = fileType_;
    report["format"] = std::move(format);
  } else {
    report["format"] = nullptr;  // nothing was opened: no sample
  }
  // Last, after --expect's verdict.
  nlohmann::ordered_json extras = std::move(report["extras"]);
  // Erasing and re-adding moves extras behind "expect", which setExpected adds after construction.
  report.erase("extras");
  report["extras"] = std::move(extras);
  return report;
}

void SampleReport::write(const std::string& path) const {
  // Indented by 2 and ended with a newline.
  replaceFile(path, json().dump(2) + "\n");
}

// A failure with notAFile set gets the refusal text; any other failure gets the file error text
// for its code.
std::string reportTargetError(const std::string& path, const std::string& soundFile) {
  ReplaceTarget target;
  if (const int failure = findReplaceTarget(path, target); failure != 0) {
    if (!target.notAFile.empty())
      return path + " is " + target.notAFile +
             ": a report is written only into a regular file, new or existing";
    return fileErrorText(failure, path);
  }
  // Found out now rather than after a render of an hour.
  if (::access(target.folder.c_str(), W_OK) != 0) return fileErrorText(errno, path);
  // "-" is not compared. Canonical paths make "./a.wav" and "a.wav" count as the same file.
  if (!soundFile.empty() && soundFile != "-") {
    ReplaceTarget sound;
    std::error_code error;
    if (findReplaceTarget(soundFile, sound) == 0 &&
        std::filesystem::weakly_canonical(sound.path, error) ==
            std::filesystem::weakly_canonical(target.path, error))
      return "--report " + path + " names the sound file: give the report a name of its own";
  }
  return {};
}

}  // namespace quor::tools
