// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToneSettingsFormat.h"

#include <array>
#include <variant>

#include "Channels.h"
#include "Conversions.h"
#include "ToneError.h"
#include "Windows1252.h"

namespace quor {

namespace {

using TextField = std::string MemoryRecord::*;
using IntegerField = int32_t MemoryRecord::*;
using BooleanField = bool MemoryRecord::*;
using BlockLine = std::variant<TextField, IntegerField, BooleanField>;

// The twelve lines of a slot's block. The order is the file's, not the record's: files
// written by earlier versions put Logarithmic after Loop and the pulse fields last.
constexpr std::array<BlockLine, 12> kBlock = {
    &MemoryRecord::Name,        &MemoryRecord::fEdit,      &MemoryRecord::InitFreq,
    &MemoryRecord::FinalFreq,   &MemoryRecord::ActivePage, &MemoryRecord::Duration,
    &MemoryRecord::Amplitude,   &MemoryRecord::WaveForm,   &MemoryRecord::Loop,
    &MemoryRecord::Logarithmic, &MemoryRecord::Pulses,     &MemoryRecord::DutyCycle,
};

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

constexpr const char* kLineEnd = "\r\n";
constexpr std::string_view kChannelsWord = "channels ";
constexpr std::string_view kSeedWord = "seed ";
constexpr std::string_view kSweepWord = "sweep ";
constexpr std::string_view kSynchronizedWord = " synchronized";
constexpr size_t kLongestNumber = 32;
constexpr const char* kNotANumber = "Invalid numeric input";
constexpr const char* kNotABoolean =
    "Could not convert variant of type (UnicodeString) into type (Boolean)";

// A field from a single-line edit holds no line break; should one get in all the same, it
// must not split the line and shift every field after it. The reader ends a line at LF or
// CR LF only: a lone CR splits nothing and is kept as it is.
std::string oneLine(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const bool breaks =
        text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    if (breaks) text[i] = ' ';
  }
  return text;
}

bool sameLetters(const std::string& text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

bool toBoolean(const std::string& line) {
  if (sameLetters(line, "true")) return true;
  if (sameLetters(line, "false")) return false;
  try {
    return IntlStrToFloat(line) != 0.0f;
  } catch (const ToneError&) {
    throw ToneError(kNotABoolean);
  }
}

// Reads the file's lines and words with one byte of look-ahead.
class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}

  bool atEnd() { return peek() == ByteSource::kEnd; }

  // The bytes up to the next LF or CR LF, which is taken too; empty at the end of the file.
  std::string line() {
    std::string bytes;
    for (int c = take(); c != ByteSource::kEnd && c != '\n'; c = take()) {
      if (c == '\r' && peek() == '\n') {
        take();
        break;
      }
      bytes += static_cast<char>(c);
    }
    return bytes;
  }

  // A whole number: blanks and line breaks are skipped, then up to 32 characters above the
  // space are the number, and the rest of its line is passed over. 0 at the end of the file.
  int32_t integer() {
    while (peek() != ByteSource::kEnd && peek() <= ' ') take();
    if (peek() == ByteSource::kEnd) return 0;
    std::string word;
    while (word.size() < kLongestNumber && peek() != ByteSource::kEnd && peek() > ' ') {
      word += static_cast<char>(take());
    }
    line();
    try {
      return StrictInteger(word);
    } catch (const ToneError&) {
      throw ToneError(kNotANumber);
    }
  }

 private:
  int peek() {
    if (!peeked_) {
      next_ = source_.next();
      peeked_ = true;
    }
    return next_;
  }
  int take() {
    const int c = peek();
    peeked_ = false;
    return c;
  }

  ByteSource& source_;
  int next_ = ByteSource::kEnd;
  bool peeked_ = false;
};

}  // namespace

std::string formatToneSettings(const Memories& memories) {
  std::string bytes;
  for (const MemoryRecord& record : memories) {
    for (const BlockLine& field : kBlock) {
      std::visit(Overloaded{
                     [&](TextField text) { bytes += encodeWindows1252(oneLine(record.*text)); },
                     [&](IntegerField number) { bytes += std::to_string(record.*number); },
                     [&](BooleanField flag) { bytes += record.*flag ? "True" : "False"; },
                 },
                 field);
      bytes += kLineEnd;
    }
  }
  for (int slot = 1; slot <= kMemorySlots; ++slot) {
    const MemoryRecord& record = memorySlot(memories, slot);
    const ChannelMode mode = channelModeOfIndex(record.Channels);
    if (mode == ChannelMode::Mono) continue;
    bytes += std::string(kChannelsWord) + std::to_string(slot) + " " + channelWord(mode) + " " +
             encodeWindows1252(oneLine(record.Beat)) + kLineEnd;
  }
  for (int slot = 1; slot <= kMemorySlots; ++slot) {
    if (!memorySlot(memories, slot).Synchronized) continue;
    bytes += std::string(kSweepWord) + std::to_string(slot) + std::string(kSynchronizedWord) +
             kLineEnd;
  }
  // "seed SLOT N" only for a seed other than the default, so that a file of presets that
  // never had another stays as earlier versions wrote it.
  for (int slot = 1; slot <= kMemorySlots; ++slot) {
    const MemoryRecord& record = memorySlot(memories, slot);
    if (record.NoiseSeed == kDefaultNoiseSeed) continue;
    bytes += std::string(kSeedWord) + std::to_string(slot) + " " +
             std::to_string(record.NoiseSeed) + kLineEnd;
  }
  return bytes;
}

namespace {

// "channels SLOT MODE BEAT", the beat being the rest of the line.
void readChannelLine(const std::string& line, Memories& memories) {
  if (line.rfind(kChannelsWord, 0) != 0) return;
  const size_t slotEnd = line.find(' ', kChannelsWord.size());
  if (slotEnd == std::string::npos) return;
  const std::string slotText = line.substr(kChannelsWord.size(), slotEnd - kChannelsWord.size());
  if (slotText.size() != 1 || slotText[0] < '1' || slotText[0] > '0' + kMemorySlots) return;
  const size_t modeEnd = line.find(' ', slotEnd + 1);
  const auto mode = channelModeOfWord(line.substr(slotEnd + 1, modeEnd - slotEnd - 1));
  // A mono preset has no line and keeps no beat, so that what is saved reads back the same.
  if (!mode || *mode == ChannelMode::Mono) return;
  MemoryRecord& record = memorySlot(memories, slotText[0] - '0');
  record.Channels = static_cast<int32_t>(*mode);
  if (modeEnd != std::string::npos) record.Beat = decodeWindows1252(line.substr(modeEnd + 1));
}

// "seed SLOT N"; a line that does not read so is skipped, as other unknown lines are.
void readSeedLine(const std::string& line, Memories& memories) {
  if (line.rfind(kSeedWord, 0) != 0) return;
  const std::string rest = line.substr(kSeedWord.size());
  if (rest.size() < 3 || rest[0] < '1' || rest[0] > '0' + kMemorySlots || rest[1] != ' ') return;
  const auto seed = parseNoiseSeed(std::string_view(rest).substr(2));
  if (seed) memorySlot(memories, rest[0] - '0').NoiseSeed = *seed;
}

// "sweep SLOT synchronized".
void readSweepLine(const std::string& line, Memories& memories) {
  if (line.size() != kSweepWord.size() + 1 + kSynchronizedWord.size() ||
      line.rfind(kSweepWord, 0) != 0 || !line.ends_with(kSynchronizedWord))
    return;
  const char slot = line[kSweepWord.size()];
  if (slot < '1' || slot > '0' + kMemorySlots) return;
  memorySlot(memories, slot - '0').Synchronized = true;
}

}  // namespace

void readToneSettings(ByteSource& source, Memories& memories) {
  LineReader reader(source);
  for (MemoryRecord& record : memories) {
    for (const BlockLine& field : kBlock) {
      std::visit(Overloaded{
                     [&](TextField text) { record.*text = decodeWindows1252(reader.line()); },
                     [&](IntegerField number) { record.*number = reader.integer(); },
                     [&](BooleanField flag) { record.*flag = toBoolean(reader.line()); },
                 },
                 field);
    }
  }
  for (MemoryRecord& record : memories) {
    record.Channels = static_cast<int32_t>(ChannelMode::Mono);
    record.Beat = kDefaultBeat;
    record.Synchronized = false;
    record.NoiseSeed = kDefaultNoiseSeed;
  }
  for (std::string line = reader.line(); !line.empty() || !reader.atEnd(); line = reader.line()) {
    readChannelLine(line, memories);
    readSweepLine(line, memories);
    readSeedLine(line, memories);
  }
}

}  // namespace quor
