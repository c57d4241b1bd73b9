// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWaveOut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FileErrorText.h"
#include "ReplaceTarget.h"
#include "SndfileLibrary.h"

namespace quor::audio {

namespace {

constexpr const char* kStandardOutput = "-";
// From this much data on, a file starts as RF64: an estimate that is off by half still fits.
constexpr uint64_t kRf64FromBytes = uint64_t{1} << 31;
// Bytes gathered into one write of a file.
constexpr size_t kBatchBytes = size_t{1} << 18;
// The sizes a WAV header on a pipe claims, as sox writes them where it cannot seek back: a
// reader takes the data up to the end of the stream.
constexpr uint32_t kPipeDataBytes = 0x7ffff000;

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The canonical 44-byte header of PCM data whose length is not known: libsndfile writes WAV
// only where it can seek back to fill in the sizes.
std::array<uint8_t, 44> pipeHeader(const PcmFormat& format) {
  std::array<uint8_t, 44> h{};
  const auto tag = [&h](int at, const char* text) { std::copy(text, text + 4, h.begin() + at); };
  tag(0, "RIFF");
  putLittleEndian(&h[4], kPipeDataBytes + 36, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  putLittleEndian(&h[16], 16, 4);
  // PCM, or IEEE float
  putLittleEndian(&h[20], format.sampleFormat == SampleFormat::Float32 ? 3 : 1, 2);
  putLittleEndian(&h[22], format.channels, 2);
  putLittleEndian(&h[24], format.sampleRate, 4);
  putLittleEndian(&h[28], format.sampleRate * format.frameBytes(), 4);
  putLittleEndian(&h[32], format.frameBytes(), 2);
  putLittleEndian(&h[34], format.bitsPerSample, 2);
  tag(36, "data");
  putLittleEndian(&h[40], kPipeDataBytes, 4);
  return h;
}

int majorFormat(FileType type) {
  switch (type) {
    case FileType::Wav:
      return SF_FORMAT_WAV;
    case FileType::Flac:
      return SF_FORMAT_FLAC;
    case FileType::Aiff:
      return SF_FORMAT_AIFF;
    case FileType::W64:
      return SF_FORMAT_W64;
    case FileType::Caf:
      return SF_FORMAT_CAF;
    case FileType::Raw:
      return SF_FORMAT_RAW | SF_ENDIAN_LITTLE;
  }
  return SF_FORMAT_WAV;
}

// 8-bit samples are unsigned only where the container says so; elsewhere libsndfile turns
// them into signed bytes.
int subtypeFor(FileType type, SampleFormat format) {
  switch (format) {
    case SampleFormat::Unsigned8:
      return type == FileType::Wav || type == FileType::W64 || type == FileType::Raw
                 ? SF_FORMAT_PCM_U8
                 : SF_FORMAT_PCM_S8;
    case SampleFormat::Signed16:
      return SF_FORMAT_PCM_16;
    case SampleFormat::Signed24:
      return SF_FORMAT_PCM_24;
    case SampleFormat::Float32:
      return SF_FORMAT_FLOAT;
  }
  return SF_FORMAT_PCM_16;
}

std::string sampleFormatWords(SampleFormat format) {
  switch (format) {
    case SampleFormat::Unsigned8:
      return "8-bit";
    case SampleFormat::Signed16:
      return "16-bit";
    case SampleFormat::Signed24:
      return "24-bit";
    case SampleFormat::Float32:
      return "32-bit float";
  }
  return "these";
}

}  // namespace

struct FileWaveOut::FileState : Stream {
  std::deque<AudioBuffer*> held;  // handed over while paused
  uint64_t frames = 0;        // since the open
};

struct FileWaveOut::Target {
  ReplaceTarget file;
  PendingFile pending;
};

FileWaveOut::FileWaveOut(std::string path, std::optional<FileType> type)
    : path_(std::move(path)), type_(type) {}

FileWaveOut::~FileWaveOut() {
  if (file_ != nullptr) sndfile_->close(file_);
}

bool FileWaveOut::prepare(std::string& error) {
  if (fd_ >= 0) return true;
  if (!type_) {
    const FileTypeChoice choice = fileTypeForName(path_);
    if (!choice.type) {
      error = choice.error;
      return false;
    }
    type_ = choice.type;
  }
  if (path_ == kStandardOutput) {
    if (::isatty(STDOUT_FILENO) != 0) {
      error = "standard output is a terminal: -o - writes the sound file there for a pipe or a "
              "redirection";
      return false;
    }
    // A file opened for appending (>>) takes every write at its end, the header's rewrite
    // included: it is written as a pipe is.
    struct stat out {};
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    pipe_ = ::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode) || flags < 0 ||
            (flags & O_APPEND) != 0 || ::lseek(STDOUT_FILENO, 0, SEEK_CUR) < 0;
    // Only a header that needs no going back can lead a stream.
    if (pipe_ && *type_ != FileType::Wav && *type_ != FileType::Raw) {
      error = "-o - writes wav or raw to a pipe, not " + std::string(fileTypeWord(*type_)) +
              ": name a file for that";
      return false;
    }
    fd_ = STDOUT_FILENO;
    return true;
  }
  auto target = std::make_unique<Target>();
  if (const int failure = findReplaceTarget(path_, target->file); failure != 0) {
    if (!target->file.notAFile.empty()) {
      error = path_ + " is " + target->file.notAFile +
              ": a render writes only into a regular file, new or existing";
      if (target->file.notAFile == "a FIFO") error += " (-o - writes to standard output for a pipe)";
    } else {
      recordFileError(failure);
      error = lastDetail_;
    }
    return false;
  }
  if (const int failure = target->pending.create(target->file); failure != 0) {
    recordFileError(failure);
    error = lastDetail_;
    return false;
  }
  fd_ = target->pending.fd();
  target_ = std::move(target);
  return true;
}

std::string FileWaveOut::errorText(DeviceError code) const {
  // The file's own message says what went wrong; the device layer's general words would not.
  if (code == DeviceError::Failed && !lastDetail_.empty()) return lastDetail_;
  return QueuedWaveOut::errorText(code);
}

void FileWaveOut::recordFileError(int error) {
  // A call that failed without saying why is still a failure of the file system.
  const std::string text = fileErrorText(error != 0 ? error : EIO, path_);
  // The user named the file; the temporary name beside it is ours.
  lastDetail_ = text.find(path_) == std::string::npos ? path_ + ": " + text : text;
}

std::unique_ptr<QueuedWaveOut::Stream> FileWaveOut::openStream(uint32_t deviceId,
                                                               const PcmFormat& format,
                                                               DeviceError& result) {
  if (deviceId != kDefaultOutput && deviceId != 0) {
    result = DeviceError::NoSuchDevice;
    return nullptr;
  }
  if (streamOpen_) {
    result = DeviceError::InUse;
    return nullptr;
  }
  if (oneFile_) {
    const PcmFormat& f = fileFormat_;
    // A frame of another size would be counted in the wrong unit against the file and its
    // limit.
    if (format.sampleRate != f.sampleRate || format.channels != f.channels ||
        format.bitsPerSample != f.bitsPerSample || format.sampleFormat != f.sampleFormat) {
      result = DeviceError::BadFormat;
      return nullptr;
    }
  } else if (!openFile(format, result)) {
    return nullptr;
  }
  streamOpen_ = true;
  return std::make_unique<FileState>();
}

bool FileWaveOut::openFile(const PcmFormat& format, DeviceError& result) {
  if (std::string error; !prepare(error)) {
    lastDetail_ = error;
    result = DeviceError::Failed;
    return false;
  }
  sndfile_ = sndfileLibrary(lastDetail_);
  if (sndfile_ == nullptr) {
    result = DeviceError::Failed;
    return false;
  }
  // Only what a device can play: a file begun in another format could take no device.
  if (format.channels < 1 || format.channels > 2 || format.sampleRate == 0 ||
      !format.wholeSamples()) {
    result = DeviceError::BadFormat;
    return false;
  }
  const FileType type = *type_;
  SF_INFO info{};
  info.samplerate = static_cast<int>(format.sampleRate);
  info.channels = format.channels;
  info.format = majorFormat(type) | subtypeFor(type, format.sampleFormat);
  if (!sndfile_->formatCheck(&info)) {
    lastDetail_ = path_ + ": a " + std::string(fileTypeWord(type)) + " file cannot hold " +
                  sampleFormatWords(format.sampleFormat) + " samples";
    result = DeviceError::Failed;
    return false;
  }
  rawBytes_ = type == FileType::Wav || type == FileType::W64 || type == FileType::Raw;
  fileFormat_ = format;
  if (SampleTap* tap = sampleTap()) tap->begin(format);
  if (pipe_) {
    const std::array<uint8_t, 44> header = pipeHeader(format);
    if (type == FileType::Wav && !writeBytes(header.data(), header.size())) {
      result = DeviceError::Failed;
      return false;
    }
  } else {
    // A second tone into the same device starts the file afresh.
    if (target_ && ::ftruncate(fd_, 0) == 0) ::lseek(fd_, 0, SEEK_SET);
    const uint64_t expected = expectedFrames_ ? expectedFrames_() : 0;
    const bool large = type == FileType::Wav && expected * format.frameBytes() >= kRf64FromBytes;
    if (large) info.format = (info.format & ~SF_FORMAT_TYPEMASK) | SF_FORMAT_RF64;
    errno = 0;
    file_ = sndfile_->openFd(fd_, SFM_WRITE, &info, SF_FALSE);
    if (file_ == nullptr) {
      const int error = errno;
      recordFileError(error);
      if (error == 0) lastDetail_ = path_ + ": " + sndfile_->errorText(nullptr);
      result = DeviceError::Failed;
      return false;
    }
    if (large) sndfile_->command(file_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    if (rawBytes_) batch_.resize(kBatchBytes);
  }
  batched_ = 0;
  fileFrames_ = 0;
  endsInHole_ = false;
  finished_ = false;
  incomplete_ = false;
  return true;
}

void FileWaveOut::closeFile() {
  if (file_ == nullptr) {  // a pipe: every byte has gone out already
    finished_ = true;
    return;
  }
  if (endsInHole_) {
    // The hole's last frame written, the file holds all of it.
    const std::vector<uint8_t> zero(fileFormat_.frameBytes(), 0);
    fileFrames_ -= 1;
    if (skipZeroFrames(0)) writeBytes(zero.data(), zero.size());
    fileFrames_ += 1;
  }
  flushBatch();
  errno = 0;
  const bool complete = sndfile_->close(file_) == 0;
  const int error = errno;
  file_ = nullptr;
  finished_ = complete;
  if (!complete) recordFileError(error);
}

bool FileWaveOut::writeBytes(const void* bytes, uint64_t count) {
  errno = 0;
  if (file_ != nullptr && !rawBytes_) {
    endsInHole_ = false;
    return writeConverted(static_cast<const uint8_t*>(bytes), count);
  }
  if (file_ != nullptr) {
    endsInHole_ = false;
    if (batched_ + count > batch_.size() && !flushBatch()) return false;
    if (count <= batch_.size()) {
      std::memcpy(batch_.data() + batched_, bytes, count);
      batched_ += count;
      return true;
    }
    const auto wanted = static_cast<sf_count_t>(count);
    if (sndfile_->writeRaw(file_, bytes, wanted) == wanted) return true;
    writeFailed(errno);
    return false;
  }
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t written = ::write(fd_, at, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      writeFailed(errno);
      return false;
    }
    at += written;
    count -= static_cast<uint64_t>(written);
  }
  return true;
}

bool FileWaveOut::flushBatch() {
  if (batched_ == 0) return true;
  const auto wanted = static_cast<sf_count_t>(batched_);
  batched_ = 0;
  errno = 0;
  if (sndfile_->writeRaw(file_, batch_.data(), wanted) == wanted) return true;
  writeFailed(errno);
  return false;
}

bool FileWaveOut::writeConverted(const uint8_t* bytes, uint64_t count) {
  const SampleFormat format = fileFormat_.sampleFormat;
  const uint32_t size = bytesPerSample(format);
  const auto samples = static_cast<sf_count_t>(count / size);
  sf_count_t written = 0;
  if (format == SampleFormat::Float32) {
    floats_.resize(static_cast<size_t>(samples));
    std::memcpy(floats_.data(), bytes, floats_.size() * sizeof(float));
    written = sndfile_->writeFloat(file_, floats_.data(), samples);
  } else {
    ints_.resize(static_cast<size_t>(samples));
    for (size_t i = 0; i < ints_.size(); ++i) {
      const uint8_t* at = bytes + i * size;
      uint32_t value = 0;
      switch (format) {
        case SampleFormat::Unsigned8:
          value = static_cast<uint32_t>(at[0] ^ 0x80) << 24;
          break;
        case SampleFormat::Signed16:
          value = (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 24);
          break;
        default:
          value = (uint32_t{at[0]} << 8) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 24);
          break;
      }
      ints_[i] = static_cast<int32_t>(value);
    }
    written = sndfile_->writeInt(file_, ints_.data(), samples);
  }
  if (written == samples) return true;
  writeFailed(errno);
  return false;
}

bool FileWaveOut::skipZeroFrames(uint64_t frames) {
  if (!flushBatch()) return false;
  const auto to = static_cast<sf_count_t>(fileFrames_ + frames);
  errno = 0;
  if (sndfile_->seek(file_, to, SEEK_SET) == to) return true;
  writeFailed(errno);
  return false;
}

void FileWaveOut::writeFailed(int error) {
  recordFileError(error);
  incomplete_ = true;
}

DeviceError FileWaveOut::writeOut(FileState& s, const AudioBuffer& buffer) {
  const uint32_t align = s.format.frameBytes();
  const uint64_t frames = framesWithinLimit(fileFrames_, limit_, buffer.length / align);
  if (frames > 0 && !writeBytes(buffer.data, frames * align)) return DeviceError::Failed;
  if (SampleTap* tap = sampleTap(); tap && frames > 0) tap->samples(buffer.data, frames * align);
  s.frames += frames;
  fileFrames_ += frames;
  return DeviceError::None;
}

DeviceError FileWaveOut::accept(Stream& stream, AudioBuffer* buffer) {
  auto& s = static_cast<FileState&>(stream);
  if (s.halted) {
    s.held.push_back(buffer);
    return DeviceError::None;
  }
  if (const DeviceError r = writeOut(s, *buffer); r != DeviceError::None) return r;
  bufferDone(s, buffer);
  return DeviceError::None;
}

void FileWaveOut::setHalted(Stream& stream, bool halted) {
  auto& s = static_cast<FileState&>(stream);
  while (!halted && !s.held.empty()) {
    AudioBuffer* buffer = s.held.front();
    s.held.pop_front();
    writeOut(s, *buffer);
    bufferDone(s, buffer);
  }
}

void FileWaveOut::returnAll(Stream& stream) {
  auto& s = static_cast<FileState&>(stream);
  while (!s.held.empty()) {
    AudioBuffer* buffer = s.held.front();
    s.held.pop_front();
    bufferDone(s, buffer);
  }
}

bool FileWaveOut::closeStream(Stream&) {
  streamOpen_ = false;
  if (!oneFile_) closeFile();
  return true;
}

uint64_t FileWaveOut::framesPlayed(const Stream& stream) const {
  return static_cast<const FileState&>(stream).frames;
}

bool FileWaveOut::queued(const Stream& stream, const AudioBuffer* buffer) const {
  const auto& held = static_cast<const FileState&>(stream).held;
  return std::find(held.begin(), held.end(), buffer) != held.end();
}

bool FileWaveOut::beginFile(const PcmFormat& format, std::string& error) {
  if (streamOpen_ || oneFile_) {
    error = path_ + ": the file is being written already";
    return false;
  }
  DeviceError result = DeviceError::None;
  if (!openFile(format, result)) {
    error = errorText(result);
    return false;
  }
  oneFile_ = true;
  return true;
}

bool FileWaveOut::appendSilence(uint64_t frames, std::string& error) {
  if (!oneFile_ || streamOpen_) {
    error = path_ + ": silence comes between the devices of one file";
    return false;
  }
  constexpr uint64_t kChunkFrames = 4096;
  const uint32_t align = fileFormat_.frameBytes();
  const uint8_t silent = fileFormat_.sampleFormat == SampleFormat::Unsigned8 ? 128 : 0;
  const std::vector<uint8_t> chunk(kChunkFrames * align, silent);
  uint64_t left = framesWithinLimit(fileFrames_, limit_, frames);
  if (SampleTap* tap = sampleTap()) {
    // A hole is silence in the file all the same.
    for (uint64_t done = 0; done < left; done += kChunkFrames)
      tap->samples(chunk.data(), std::min(left - done, kChunkFrames) * align);
  }
  // Zero bytes are left as a hole: a long delay costs neither the time to write it nor the
  // disk. What comes next, or the close, makes the file reach past it. A file that holds no
  // data yet gets its first frame written: libsndfile writes an RF64 header with the first
  // data, and a seek before that is lost.
  if (silent == 0 && file_ != nullptr && rawBytes_ && (left > 1 || (left == 1 && fileFrames_ > 0))) {
    const bool first = fileFrames_ == 0;
    if ((first && !writeBytes(chunk.data(), align)) || !skipZeroFrames(left)) {
      error = lastDetail_;
      return false;
    }
    fileFrames_ += left;
    endsInHole_ = true;
    left = 0;
  }
  while (left > 0) {
    const uint64_t count = std::min(left, kChunkFrames);
    if (!writeBytes(chunk.data(), count * align)) {
      error = lastDetail_;
      return false;
    }
    left -= count;
    fileFrames_ += count;
  }
  return true;
}

bool FileWaveOut::commit(std::string& error) {
  if (oneFile_ && !streamOpen_) {
    oneFile_ = false;
    closeFile();
  }
  if (!finished_ || incomplete_) {
    error = lastDetail_.empty() ? "nothing was rendered" : lastDetail_;
    return false;
  }
  finished_ = false;
  if (!target_) return true;  // standard output
  const std::unique_ptr<Target> target = std::move(target_);
  fd_ = -1;
  int failure = target->pending.finish(target->file);
  if (failure == 0) failure = target->pending.takeName(target->file);
  if (failure != 0) {
    recordFileError(failure);
    error = lastDetail_;
    return false;
  }
  return true;
}

}  // namespace quor::audio
