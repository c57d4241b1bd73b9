// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quor::audio {

namespace {

struct Named {
  std::string_view word;
  FileType type;
};

// The order of this table sets the order of fileTypeList and the word that fileTypeWord returns
// for each type.
constexpr std::array<Named, 6> kTypes{{{"wav", FileType::Wav},
                                       {"flac", FileType::Flac},
                                       {"aiff", FileType::Aiff},
                                       {"w64", FileType::W64},
                                       {"caf", FileType::Caf},
                                       {"raw", FileType::Raw}}};

// Extensions beside the type words themselves.
constexpr std::array<Named, 3> kOtherExtensions{
    {{"wave", FileType::Wav}, {"aif", FileType::Aiff}, {"pcm", FileType::Raw}}};

std::string lowered(std::string_view text) {
  std::string low(text);
  // Each byte goes through unsigned char before tolower, since a negative char value is not a
  // valid argument to it.
  std::transform(low.begin(), low.end(), low.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return low;
}

}  // namespace

std::string_view fileTypeWord(FileType type) {
  for (const Named& named : kTypes)
    if (named.type == type) return named.word;
  // A type that is not in kTypes falls back to "wav".
  return "wav";
}

// The match ignores case, so "FLAC" gives Flac; only the type words are accepted here, not the
// extensions in kOtherExtensions.
std::optional<FileType> fileTypeNamed(std::string_view word) {
  const std::string low = lowered(word);
  for (const Named& named : kTypes)
    if (named.word == low) return named.type;
  return std::nullopt;
}

// The result is "wav, flac, aiff, w64, caf or raw".
std::string fileTypeList() {
  std::string list;
  for (size_t i = 0; i < kTypes.size(); ++i) {
    if (i > 0) list += i + 1 == kTypes.size() ? " or " : ", ";
    list += kTypes[i].word;
  }
  return list;
}

FileTypeChoice fileTypeForName(const std::string& path) {
  // Only the part after the last '/' is searched for a dot, so the dot in "a.b/take" is never
  // taken as an extension.
  const size_t slash = path.rfind('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = name.rfind('.');
  // ".name" is a hidden file without an extension.
  if (path == "-" || dot == std::string_view::npos || dot == 0) return {FileType::Wav, {}};
  // The extension follows the last dot: "mix.tar.flac" gives "flac", and "take.WAVE" finds no type
  // word, then lowers to "wave" and gives Wav.
  const std::string_view extension = name.substr(dot + 1);
  if (const std::optional<FileType> type = fileTypeNamed(extension)) return {type, {}};
  const std::string low = lowered(extension);
  for (const Named& named : kOtherExtensions)
    if (named.word == low) return {named.type, {}};
  // An unknown extension gives no type along with a message: "out.mp3" yields "out.mp3: the
  // extension .mp3 names no file type; …".
  return {std::nullopt, path + ": the extension ." + std::string(extension) +
                            " names no file type; a render writes " + fileTypeList() +
                            " (by the name's extension, or --type)"};
}

}  // namespace quor::audio
