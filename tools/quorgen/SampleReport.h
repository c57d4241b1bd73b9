// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "Noise.h"
#include "QuorgenOptions.h"
#include "SampleTap.h"
#include "Sha256.h"

namespace quor {
class ScriptFields;
class ToneControls;
}  // namespace quor

namespace quor::tools {

// The account of the samples a play or a render gives, kept as they pass the device's tap: the
// SHA-256 of all of them and, for a report, the segment of each script line that sounds or
// waits (its first sample, its number of samples and their own SHA-256), with the program, the
// options in effect, the format and how many noise samples were made and held at full scale,
// as JSON. Samples are counted in frames, one sample of each
// channel; the bytes summed are those of the device's format, as a WAV file's data holds them.
class SampleReport : public audio::SampleTap {
 public:
  // `segments`: each segment has its sum (a report); otherwise only the whole has one.
  // libcrypto has to be available (Sha256::available).
  explicit SampleReport(bool segments);

  // The options in effect once the command line has been worked into the window, before the
  // first sample; the program and version with them.
  void takeOptions(const QuorgenRequest& request, const ToneControls& controls);
  // The format's file type, for a render.
  void setFileType(const std::string& word) { fileType_ = word; }
  // The one segment of a run without a script: its tone as the window holds it.
  void takeTone(const ToneControls& controls);
  // Line `lineCounter` of a script, its fields as the run took them: the segment under way
  // ends, and a line that sounds or waits starts one.
  void takeLine(int64_t lineCounter, const ScriptFields& fields);
  // After the last sample: ends the segment under way and the whole sum.
  void finish();

  void begin(const audio::PcmFormat& format) override;
  void samples(const uint8_t* bytes, size_t count) override;

  // The sum of all sample data, once finished.
  const std::string& sha256() const { return sum_; }
  uint64_t frames() const { return frames_; }
  // Figures of an option's own beside the report's, under "extras", by the option's name.
  nlohmann::ordered_json& extras() { return report_["extras"]; }
  // Beside the sum: what --expect asked for.
  void setExpected(const std::string& sum) {
    report_["expect"] = {{"sha256", sum}, {"matches", sum == sum_}};
  }

  nlohmann::ordered_json json() const;
  // Writes the report as every file here is written: into a new file beside the target that
  // takes its name once complete. Throws ToneError with the file's message.
  void write(const std::string& path) const;

 private:
  void startSegment(nlohmann::ordered_json entry);
  void endSegment();

  bool withSegments_;
  bool oneTone_ = false;  // a run without a script: its one segment is the whole
  nlohmann::ordered_json report_ = nlohmann::ordered_json::object();
  std::optional<audio::PcmFormat> format_;
  std::string fileType_;
  uint32_t frameBytes_ = 0;  // of the format that samples come in now
  uint64_t frames_ = 0;
  Sha256 whole_;
  std::string sum_;
  NoiseCounts noiseBefore_ = noiseCounts();  // the noise samples made before this account
  // The segment under way.
  std::optional<nlohmann::ordered_json> segment_;
  uint64_t segmentFrames_ = 0;
  Sha256 segmentSum_;
};

// Before any sample: what is wrong with `path` as the name of a report beside the sound file
// `soundFile` ("" for none), or "". A device, FIFO, socket or folder is refused, as for the
// sound file.
std::string reportTargetError(const std::string& path, const std::string& soundFile);

}  // namespace quor::tools
