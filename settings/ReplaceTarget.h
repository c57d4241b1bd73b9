// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace quor {

// The file that new content replaces: a link is followed to the file it points at, and an
// existing file's mode and owner are what the new one keeps.
struct ReplaceTarget {
  std::filesystem::path path;
  std::filesystem::path folder;
  std::optional<struct stat> existing;
  // Set when the name is no regular file: "a directory", "a FIFO", "a socket", ...
  std::string notAFile;
};

// 0 with `target` filled in, or the C library's error number for fileErrorText: ENAMETOOLONG,
// what stat answers, EACCES for a file the user may not write, and EACCES (EISDIR for a
// folder) with `notAFile` set for a device, a FIFO, a socket or a folder. None of these is
// opened, so a FIFO without a reader cannot hold the caller.
int findReplaceTarget(const std::string& fileName, ReplaceTarget& target);

// The new content's file beside the target under a name of its own (created exclusively, as
// mkstemp does), until it takes the target's name; removed if it never does.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // 0, or the error number of the failing call.
  int create(const ReplaceTarget& target);
  int fd() const { return fd_; }
  // Gives the file the existing target's owner (where the system allows) and mode, flushes it
  // to the disk and closes it; 0, or the error number of the first failure.
  int finish(const ReplaceTarget& target);
  // Renames the finished file to the target and makes the rename durable; 0 or the error number.
  int takeName(const ReplaceTarget& target);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace quor
