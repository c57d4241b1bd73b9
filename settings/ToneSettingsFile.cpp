// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToneSettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "FileErrorText.h"
#include "FileReplace.h"
#include "ToneError.h"
#include "ToneSettingsFormat.h"

namespace quor {

namespace {

// An open file's bytes; a failing read ends the load with the file system's message.
class FileBytes : public ByteSource {
 public:
  // Only a reference to the name is kept, so that string must outlive the reader;
  // LoadToneSettings's parameter does.
  FileBytes(std::FILE* file, const std::string& fileName) : file_(file), fileName_(fileName) {}
  int next() override {
    const int c = std::getc(file_);
    if (c != EOF) return c;
    // EOF means either the end of the file or a failed read. ferror tells the two apart, so a
    // failing read throws instead of passing for a short file.
    if (std::ferror(file_)) throw ToneError(fileErrorText(errno, fileName_));
    return kEnd;
  }

 private:
  std::FILE* file_;
  const std::string& fileName_;
};

}  // namespace

void SaveToneSettings(const std::string& fileName, const Memories& memories) {
  replaceFile(fileName, formatToneSettings(memories));
}

void LoadToneSettings(const std::string& fileName, Memories& memories) {
  // fclose runs on every exit, including a ToneError thrown while reading.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openTextFileForReading(fileName),
                                                             &std::fclose);
  // openTextFileForReading leaves errno set for this message.
  if (!file) throw ToneError(fileErrorText(errno, fileName));
  FileBytes source(file.get(), fileName);
  readToneSettings(source, memories);
}

bool isToneSettingsArgument(const std::string& argument) {
  constexpr std::string_view kEnding = "qvp";
  std::error_code ignored;
  // Both tests must pass: "x.qvp" counts only if it exists as a regular file, and a file-system
  // error counts as no.
  return argument.ends_with(kEnding) && std::filesystem::is_regular_file(argument, ignored);
}

}  // namespace quor
