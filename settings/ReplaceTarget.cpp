// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplaceTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "FileErrorText.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "no regular file";
}

// Makes a rename durable; a folder that cannot be synced changes nothing for the user.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int findReplaceTarget(const std::string& fileName, ReplaceTarget& target) {
  if (fileNameTooLong(fileName)) return ENAMETOOLONG;
  target = ReplaceTarget{};
  // A link is followed, also one whose file does not exist yet: the file is made where it
  // points. A loop of links is left to stat, which names it.
  target.path = fileName;
  std::error_code error;
  for (int hops = 0; hops < kMostLinks && fs::is_symlink(target.path, error); ++hops) {
    const fs::path next = fs::read_symlink(target.path, error);
    if (error) break;
    target.path = next.is_absolute() ? next : target.path.parent_path() / next;
  }
  target.folder = target.path.has_parent_path() ? target.path.parent_path() : fs::path(".");

  struct stat existing {};
  if (::stat(target.path.c_str(), &existing) != 0) return errno == ENOENT ? 0 : errno;
  // The rename would swap a device or a pipe for a file, and a folder cannot be replaced.
  if (!S_ISREG(existing.st_mode)) {
    target.notAFile = kindOf(existing.st_mode);
    return S_ISDIR(existing.st_mode) ? EISDIR : EACCES;
  }
  // A file the user may not write stays refused, although its folder would take a new one.
  if (::access(target.path.c_str(), W_OK) != 0) return errno;
  target.existing = existing;
  return 0;
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

int PendingFile::create(const ReplaceTarget& target) {
  std::string name = (target.folder / ".quor-new-XXXXXX").string();
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return errno;
  path_ = name;
  // mkostemp makes the file private; a new file gets the permissions any other new file gets.
  if (!target.existing) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0666 & ~mask) != 0) return errno;
  }
  return 0;
}

int PendingFile::finish(const ReplaceTarget& target) {
  if (target.existing) {
    const struct stat& old = *target.existing;
    // Only root may give a file away; a user in the file's group keeps at least the group.
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int groupOnly = ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchmod(fd_, old.st_mode & 07777) != 0) return errno;
  }
  if (::fsync(fd_) != 0) return errno;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) != 0 ? errno : 0;
}

int PendingFile::takeName(const ReplaceTarget& target) {
  if (::rename(path_.c_str(), target.path.c_str()) != 0) return errno;
  path_.clear();
  syncFolder(target.folder);
  return 0;
}

}  // namespace quor
