// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quor::audio {

// The containers a render writes, all through libsndfile. Wav grows into RF64 when its data
// would not fit a plain WAV header.
enum class FileType { Wav, Flac, Aiff, W64, Caf, Raw };

// The word a user names a type with ("wav", "flac", ...), as --type takes it.
std::string_view fileTypeWord(FileType type);
// The type of a --type word, any case; nullopt for a word that names none.
std::optional<FileType> fileTypeNamed(std::string_view word);
// "wav, flac, aiff, w64, caf or raw": the list an error names.
std::string fileTypeList();

struct FileTypeChoice {
  std::optional<FileType> type;
  std::string error;  // when there is no type: why, with the list of types
};

// The type a file name asks for by its extension (.wav, .flac, .aif/.aiff, .w64, .caf, .raw or
// .pcm, any case). A name without an extension, and "-" for standard output, is a WAV file;
// an extension that names no type is refused rather than written as WAV under a misleading
// name.
FileTypeChoice fileTypeForName(const std::string& path);

}  // namespace quor::audio
