// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace quor {
namespace {

// The same errno reads differently by path: ENOENT names a missing file when its folder exists,
// but an invalid name when a folder on the way is missing. EISDIR shares the access-denied text.
// Errors without their own text fall back to "I/O error" and the number, which the test expects as
// 28 for ENOSPC and 5 for EIO.
TEST(FileErrorText, EachFailureReadsAsTheUserIsToldIt) {
  const std::string tmp = std::filesystem::temp_directory_path().string();
  const std::string missingFile = tmp + "/no-such-file.qvp";
  const std::string inMissingFolder = tmp + "/no-such-folder-7f3/presets.qvp";
  EXPECT_EQ(fileErrorText(ENOENT, missingFile), "The specified file was not found");
  EXPECT_EQ(fileErrorText(ENOENT, inMissingFolder), "Invalid file name - " + inMissingFolder);
  EXPECT_EQ(fileErrorText(ENOTDIR, "/etc/passwd/x.qvs"), "Invalid file name - /etc/passwd/x.qvs");
  EXPECT_EQ(fileErrorText(EMFILE, missingFile), "Too many open files");
  EXPECT_EQ(fileErrorText(EACCES, missingFile), "File access denied");
  EXPECT_EQ(fileErrorText(EISDIR, tmp), "File access denied");
  EXPECT_EQ(fileErrorText(ENOSPC, missingFile), "I/O error 28");
  EXPECT_EQ(fileErrorText(EIO, missingFile), "I/O error 5");
}

TEST(FileErrorText, ANameOver259CharactersIsInvalidWhateverTheError) {
  // A slash and 258 letters make 259 characters, the longest name still judged by its error; one
  // more letter makes 260 and turns every error into the invalid-name text.
  const std::string longest = "/" + std::string(258, 'a');
  const std::string tooLong = longest + "b";
  EXPECT_EQ(fileErrorText(ENOENT, longest), "The specified file was not found");
  EXPECT_EQ(fileErrorText(ENOENT, tooLong), "Invalid file name - " + tooLong);
  EXPECT_EQ(fileErrorText(EACCES, tooLong), "Invalid file name - " + tooLong);
  // 259 characters of two bytes each are still a name of 259 characters.
  std::string accented = "/";
  // A slash and 258 two-byte characters make 517 bytes, so the limit has to count characters
  // rather than bytes to pass here.
  for (int i = 0; i < 258; ++i) accented += "\u00E9";
  EXPECT_EQ(fileErrorText(ENOENT, accented), "The specified file was not found");
}

}  // namespace
}  // namespace quor
