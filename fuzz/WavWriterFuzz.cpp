// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV writer that renders go through, driven by any bytes: a format (usual or odd), a frame
// limit, one file for several devices (as a script's render) or a file per device, and then a
// sequence of opens, writes of buffers of any size, pauses, restarts, resets, closes and
// silences. Opens that the file cannot take are refused, also those of a format unlike that of
// the file they would add to; the position counts what a device wrote; and the committed
// file, read back by libsndfile, holds exactly the samples written: the whole frames of each
// buffer that played, in order, none that a reset returned, the silences, and nothing past the
// frame limit.
#include <fuzzer/FuzzedDataProvider.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "FileWaveOut.h"
#include "FuzzProperty.h"

namespace {

using namespace quor;
using namespace quor::audio;
using fuzz::require;

constexpr size_t kMaxBufferBytes = 4096;
constexpr int kMaxSteps = 64;

class IgnoredNotifications : public DeviceListener {
 public:
  void deviceEvent(DeviceEvent, DeviceHandle, AudioBuffer*) override {}
};

struct Buffer {
  std::vector<uint8_t> data;
  AudioBuffer header;
};

PcmFormat formatFrom(FuzzedDataProvider& input) {
  static constexpr uint32_t kRates[] = {11025, 22050, 44100, 48000, 96000, 1, 655350};
  static constexpr uint16_t kBits[] = {8, 16, 24, 0, 12, 32};
  PcmFormat format;
  format.channels = input.ConsumeBool() ? 1 : input.ConsumeIntegralInRange<uint16_t>(0, 3);
  format.bitsPerSample = input.PickValueInArray(kBits);
  format.sampleRate =
      input.ConsumeBool() ? input.PickValueInArray(kRates) : input.ConsumeIntegral<uint32_t>();
  format.sampleFormat = sampleFormatForBits(format.bitsPerSample);
  if (input.ConsumeProbability<float>() < 0.05f)
    format.sampleFormat = static_cast<SampleFormat>(input.ConsumeIntegralInRange<int>(0, 3));
  return format;
}

// A format the writer must take: PCM of 8, 16 or 24 bits, mono or stereo, its frame size
// right, at a rate a WAV file holds.
bool usual(const PcmFormat& f) {
  const bool bits = f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24;
  return bits && (f.channels == 1 || f.channels == 2) && f.wholeSamples() && f.sampleRate >= 1 &&
         f.sampleRate <= 655350;
}

bool sameFormat(const PcmFormat& a, const PcmFormat& b) {
  return a.channels == b.channels && a.bitsPerSample == b.bitsPerSample &&
         a.sampleRate == b.sampleRate && a.sampleFormat == b.sampleFormat;
}

int subformatOf(const PcmFormat& format) {
  if (format.sampleFormat == SampleFormat::Float32) return SF_FORMAT_FLOAT;
  switch (format.bitsPerSample) {
    case 8:
      return SF_FORMAT_PCM_U8;
    case 16:
      return SF_FORMAT_PCM_16;
    default:
      return SF_FORMAT_PCM_24;
  }
}

// What the file must hold: its format and its bytes, as the writes so far made them.
struct ExpectedFile {
  PcmFormat format;
  std::vector<uint8_t> bytes;
  uint64_t limit = 0;

  uint64_t frames() const { return bytes.size() / format.frameBytes(); }
  // Whole frames of `count` more, up to the limit; returns how many were taken.
  uint64_t append(const uint8_t* data, uint64_t count) {
    const uint64_t align = format.frameBytes();
    const uint64_t taken = framesWithinLimit(frames(), limit, count);
    bytes.insert(bytes.end(), data, data + taken * align);
    return taken;
  }
};

void requireFileHolds(const std::string& path, const ExpectedFile& expected) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  require(file != nullptr, "the committed file reads as sound");
  const PcmFormat& f = expected.format;
  require(info.format == (SF_FORMAT_WAV | subformatOf(f)),
          "the file is a WAV file of the samples' format");
  require(info.channels == f.channels, "the file has the channels written");
  require(static_cast<uint32_t>(info.samplerate) == f.sampleRate, "the file has the rate written");
  require(static_cast<uint64_t>(info.frames) == expected.frames(),
          "the file has as many frames as were written");
  // Whole frames only: libsndfile reads nothing of a request that ends inside a frame. That
  // there is no more than this, the frame count has said.
  std::vector<uint8_t> bytes(expected.bytes.size());
  const sf_count_t read =
      bytes.empty() ? 0 : sf_read_raw(file, bytes.data(), static_cast<sf_count_t>(bytes.size()));
  sf_close(file);
  bytes.resize(static_cast<size_t>(std::max<sf_count_t>(read, 0)));
  require(bytes == expected.bytes, "the file holds exactly the samples written");
}

std::string outputPath() {
  static const QString parent = QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath();
  static QTemporaryDir folder(parent + "/quor-fuzz-wav-XXXXXX");
  return folder.filePath("out.wav").toStdString();
}

class Writer {
 public:
  Writer(FuzzedDataProvider& input, const std::string& path) : input_(input), device_(path) {}

  void run() {
    const bool oneFile = input_.ConsumeBool();
    const uint64_t limit =
        input_.ConsumeBool() ? 0 : input_.ConsumeIntegralInRange<uint64_t>(1, 5000);
    device_.setFrameLimit(limit);
    fileFormat_ = formatFrom(input_);
    expected_.limit = limit;
    if (oneFile) {
      std::string error;
      begun_ = device_.beginFile(fileFormat_, error);
      require(begun_ || !usual(fileFormat_), "a file of a usual format begins");
      require(begun_ || !error.empty(), "a file that cannot begin says why");
      // A render whose file cannot begin ends there.
      if (!begun_) return;
      expected_.format = fileFormat_;
      hasFile_ = true;
    }
    for (int step = 0; step < kMaxSteps && input_.remaining_bytes() > 0; ++step) {
      act(oneFile);
      requirePosition();
    }
    if (handle_ != 0) {
      require(device_.reset(handle_) == DeviceError::None, "a reset of an open device works");
      held_.clear();
      close();
    }
    device_.deliverPending();
  }

  bool commit(std::string& error) { return device_.commit(error); }
  // Whether a commit has a file to move into place, and what it must hold.
  bool hasFile() const { return hasFile_ && (begun_ || closedOne_); }
  const ExpectedFile& expected() const { return expected_; }

 private:
  void act(bool oneFile) {
    switch (input_.ConsumeIntegralInRange(0, 7)) {
      case 0:
        open(oneFile);
        break;
      case 1:
      case 2:
        write();
        break;
      case 3:
        if (handle_ != 0) {
          device_.pause(handle_);
          halted_ = true;
        }
        break;
      case 4:
        if (handle_ != 0) {
          device_.resume(handle_);
          halted_ = false;
          for (const Buffer* held : held_) played(*held);
          held_.clear();
        }
        break;
      case 5:
        if (handle_ != 0) {
          device_.reset(handle_);
          held_.clear();
        }
        break;
      case 6:
        close();
        break;
      case 7:
        silence(oneFile);
        break;
    }
    if (input_.ConsumeBool()) device_.deliverPending();
  }

  void open(bool oneFile) {
    const PcmFormat format = input_.ConsumeBool() ? fileFormat_ : formatFrom(input_);
    DeviceHandle handle = 0;
    const DeviceError result = device_.open(&handle, kDefaultOutput, format, callback_);
    if (handle_ != 0) {
      require(result != DeviceError::None, "one device at a time");
      return;
    }
    if (oneFile) {
      const bool fits = begun_ && sameFormat(format, fileFormat_);
      require(result != DeviceError::None || fits, "a device adds to its file only in its format");
      require(result == DeviceError::None || !fits, "a device of the file's format opens");
    } else {
      require(result == DeviceError::None || !usual(format), "a device of a usual format opens");
      if (result == DeviceError::None) {
        // Each device of its own starts the file afresh.
        expected_ = ExpectedFile{format, {}, expected_.limit};
        hasFile_ = true;
        closedOne_ = false;
      }
    }
    if (result != DeviceError::None) return;
    handle_ = handle;
    halted_ = false;
    streamFrames_ = 0;
  }

  void write() {
    if (handle_ == 0) return;
    auto& buffer = buffers_.emplace_back();
    buffer.data =
        input_.ConsumeBytes<uint8_t>(input_.ConsumeIntegralInRange<size_t>(1, kMaxBufferBytes));
    if (buffer.data.empty()) buffer.data.push_back(0);
    buffer.header.data = buffer.data.data();
    buffer.header.length = static_cast<uint32_t>(buffer.data.size());
    require(device_.prepare(handle_, &buffer.header) == DeviceError::None,
            "a buffer of an open device prepares");
    require(device_.submit(handle_, &buffer.header) == DeviceError::None,
            "a prepared buffer is taken");
    if (halted_) {
      held_.push_back(&buffer);
    } else {
      played(buffer);
    }
  }

  void played(const Buffer& buffer) {
    streamFrames_ +=
        expected_.append(buffer.data.data(), buffer.data.size() / expected_.format.frameBytes());
  }

  void close() {
    if (handle_ == 0) return;
    if (!held_.empty()) {
      require(device_.close(handle_) == DeviceError::StillPlaying,
              "no close while buffers are out");
      return;
    }
    require(device_.close(handle_) == DeviceError::None, "a device without buffers out closes");
    handle_ = 0;
    closedOne_ = true;
  }

  void silence(bool oneFile) {
    const uint64_t frames = input_.ConsumeIntegralInRange<uint64_t>(0, 3000);
    std::string error;
    const bool added = device_.appendSilence(frames, error);
    const bool allowed = oneFile && begun_ && handle_ == 0;
    require(added == allowed, "silence comes between the devices of one file");
    require(added || !error.empty(), "silence that cannot come says why");
    if (!added) return;
    const uint8_t zero = expected_.format.bitsPerSample == 8 ? 128 : 0;
    const std::vector<uint8_t> quiet(frames * expected_.format.frameBytes(), zero);
    expected_.append(quiet.data(), frames);
  }

  void requirePosition() {
    if (handle_ == 0) return;
    uint64_t frames = 0;
    require(device_.position(handle_, frames) == DeviceError::None,
            "an open device has a position");
    require(frames == streamFrames_, "the position counts the frames the device wrote");
  }

  FuzzedDataProvider& input_;
  FileWaveOut device_;
  std::shared_ptr<DeviceListener> callback_ = std::make_shared<IgnoredNotifications>();
  std::deque<Buffer> buffers_;       // kept until the device has let go of them all
  std::vector<const Buffer*> held_;  // written while paused
  PcmFormat fileFormat_;
  ExpectedFile expected_;
  DeviceHandle handle_ = 0;
  uint64_t streamFrames_ = 0;
  bool halted_ = false;
  bool begun_ = false;
  bool hasFile_ = false;
  bool closedOne_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string path = outputPath();
  QFile::remove(QString::fromStdString(path));
  Writer writer(input, path);
  writer.run();
  std::string error;
  const bool committed = writer.commit(error);
  require(committed == writer.hasFile(), "a file is committed when a device or a file ended it");
  require(committed || !error.empty(), "a commit that fails says why");
  if (committed) requireFileHolds(path, writer.expected());
  threadEventLoop().processEvents(false);
  return 0;
}
