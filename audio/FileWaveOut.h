// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileType.h"
#include "QueuedWaveOut.h"

typedef struct sf_private_tag SNDFILE;

namespace quor::audio {

struct SndfileLibrary;

// "Plays" into a mono or stereo sound file as fast as buffers come: each handed-over buffer
// is written at once and reported back. The file's type is the one given, else the one its
// name's extension names (FileType.h); a name whose extension names none is refused by prepare. The file grows under a name of its own beside the
// target and replaces it only through commit, so a failed or cut-off render never spoils an
// existing file. Only a regular file, new or existing, is written (through a link to the file
// it points at); the name "-" is standard output. One device is open at a time.
class FileWaveOut : public QueuedWaveOut {
 public:
  explicit FileWaveOut(std::string path, std::optional<FileType> type = std::nullopt);
  ~FileWaveOut() override;

  // Before any sample is computed: refuses a device, FIFO, socket or folder, a file the user
  // may not write and a terminal as standard output, and makes the new file beside the
  // target. False with `error` set. The first open does it if nobody did.
  bool prepare(std::string& error);
  using QueuedWaveOut::prepare;
  // The frames the render expects, asked when the file starts. From 2 GiB of data on the file
  // is RF64, whose header holds any size; under 4 GiB at its close it becomes a plain WAV file
  // again (the header keeps some room for what RF64 needs).
  void setExpectedFrames(std::function<uint64_t()> frames) { expectedFrames_ = std::move(frames); }

  // Frames of the file past `frames` are dropped (0: no limit); the position stops there.
  void setFrameLimit(uint64_t frames) { limit_ = frames; }
  // Moves the file of the last closed device into place. False with `error` set otherwise, as
  // when a write failed.
  bool commit(std::string& error);

  // Several devices one after the other into one file, as a script's tones: from beginFile to
  // commit, each open appends to the file that beginFile started, in its format, and silence
  // can be added while no device is open. False with `error` set when the file cannot start.
  bool beginFile(const PcmFormat& format, std::string& error);
  // Adds `frames` of the silent value (0, or 128 at 8 bits), up to the frame limit.
  bool appendSilence(uint64_t frames, std::string& error);
  uint64_t framesInFile() const { return fileFrames_; }
  const std::string& path() const { return path_; }
  // The file's type, known from prepare on.
  std::optional<FileType> type() const { return type_; }

  uint32_t deviceCount() const override { return 1; }
  std::string deviceName(uint32_t id) const override { return id == 0 ? "Sound file" : ""; }
  std::string errorText(DeviceError code) const override;

 protected:
  std::unique_ptr<Stream> openStream(uint32_t deviceId, const PcmFormat& format,
                                     DeviceError& result) override;
  DeviceError accept(Stream& stream, AudioBuffer* buffer) override;
  void setHalted(Stream& stream, bool halted) override;
  void returnAll(Stream& stream) override;
  bool closeStream(Stream& stream) override;
  uint64_t framesPlayed(const Stream& stream) const override;
  bool queued(const Stream& stream, const AudioBuffer* buffer) const override;

 private:
  struct FileState;
  DeviceError writeOut(FileState& state, const AudioBuffer& buffer);
  bool openFile(const PcmFormat& format, DeviceError& result);
  void closeFile();
  bool writeBytes(const void* bytes, uint64_t count);
  // Writes out what writeBytes has gathered.
  bool flushBatch();
  // For a container whose samples are not laid out as the device's: through libsndfile's own
  // conversion, integers left-aligned in 32 bits, floats as they are.
  bool writeConverted(const uint8_t* bytes, uint64_t count);
  // Jumps over `frames` frames of zero bytes, which a seekable file holds as a hole.
  bool skipZeroFrames(uint64_t frames);
  // A write that fell short leaves the file incomplete, whatever its close says later.
  void writeFailed(int error);
  // The message for a failed call on the file, from the C library's error number.
  void recordFileError(int error);

  struct Target;
  std::string path_;
  std::optional<FileType> type_;  // known from prepare on
  bool rawBytes_ = true;          // the container stores the device's bytes as they are
  std::vector<int32_t> ints_;     // writeConverted's samples
  std::vector<float> floats_;     // writeConverted's samples
  // Bytes gathered for one write into a file: the kernel takes a large write at half the cost
  // of the same bytes in a ring's buffers, one at a time. A pipe gets each buffer at once.
  std::vector<uint8_t> batch_;
  size_t batched_ = 0;
  std::unique_ptr<Target> target_;  // from prepare to commit
  int fd_ = -1;                     // where the file is written
  bool pipe_ = false;               // standard output that cannot seek back to the header
  std::function<uint64_t()> expectedFrames_;
  const SndfileLibrary* sndfile_ = nullptr;  // loaded by the first open of a file
  SNDFILE* file_ = nullptr;
  PcmFormat fileFormat_;
  uint64_t fileFrames_ = 0;
  uint64_t limit_ = 0;
  bool streamOpen_ = false;
  bool oneFile_ = false;     // between beginFile and commit
  bool finished_ = false;    // a complete file has been written
  bool incomplete_ = false;  // a write failed: the file lacks what was handed over
  bool endsInHole_ = false;  // silence skipped over is the last thing in the file
  std::string lastDetail_;
};

}  // namespace quor::audio
