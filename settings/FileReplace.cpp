// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileReplace.h"

#include <unistd.h>

#include <cerrno>

#include "FileErrorText.h"
#include "ReplaceTarget.h"
#include "ToneError.h"

namespace quor {

namespace {

// Each step of replaceFile reports 0 or an error number; the first nonzero one becomes a ToneError
// carrying the user's message, and the throw skips every step after it.
void check(int error, const std::string& fileName) {
  if (error != 0) throw ToneError(fileErrorText(error, fileName));
}

// write may take fewer bytes than asked, so it loops on what is left; an interrupted call is
// retried, any other failure returns its errno, and 0 means every byte went out.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

}  // namespace

void replaceFile(const std::string& fileName, std::string_view bytes) {
  ReplaceTarget target;
  check(findReplaceTarget(fileName, target), fileName);
  // If any later check throws, pending's destructor closes and removes the new file, so the old
  // one stays as it was.
  PendingFile pending;
  check(pending.create(target), fileName);
  check(writeAll(pending.fd(), bytes), fileName);
  check(pending.finish(target), fileName);
  check(pending.takeName(target), fileName);
}

}  // namespace quor
