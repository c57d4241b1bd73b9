// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateTmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "ScratchFolder.h"

namespace quor::testing {

namespace {

// The first byte of the child's answer says whether the body ran.
constexpr char kRan = 'R';
// A refusal answer carries the reason after this byte.
constexpr char kRefused = 'X';

bool writeProcFile(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.flush();
  // False when the file could not be opened or the write failed.
  return static_cast<bool>(out);
}

// Enters a private mount namespace; someone other than root needs a user namespace for it.
std::string enterPrivateMounts() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  } else {
    // Without privilege, a process may unshare its mounts only together with a new user namespace.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("unshare: ") + std::strerror(errno);
    }
    // setgroups must be denied before an unprivileged process may write gid_map. Each map makes
    // the caller's id 0 inside, one id wide.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return "cannot map the user into its namespace";
    }
  }
  // Nothing mounted from here on may show in the namespace the tests started in.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("private mounts: ") + std::strerror(errno);
  }
  return {};
}

void writeAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    // Stops on an error or a zero write without reporting it, and the parent then sees a short or
    // empty answer.
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

[[noreturn]] void childMain(int answer, const std::string& folder, const std::string& options,
                            const std::function<std::string(const std::string&)>& body) {
  // An empty refusal means the namespace is set up.
  std::string refusal = enterPrivateMounts();
  if (refusal.empty() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    refusal = std::string("mount tmpfs: ") + std::strerror(errno);
  }
  if (!refusal.empty()) {
    writeAll(answer, kRefused + refusal);
    ::_exit(0);
  }
  std::string result;
  try {
    // An exception from the body still counts as ran, and its message comes back prefixed with
    // "exception: ".
    result = body(folder);
  } catch (const std::exception& error) {
    result = std::string("exception: ") + error.what();
  }
  // _exit follows, skipping the destructors and atexit handlers inherited from the test process,
  // the parent's ScratchFolder among them.
  writeAll(answer, kRan + result);
  ::_exit(0);
}

}  // namespace

std::optional<std::string> onPrivateTmpfs(
    const std::string& options, const std::function<std::string(const std::string&)>& body,
    std::string& whyNot) {
  // Made before the fork so both processes know the path. Only the parent removes it, after the
  // child has ended.
  const ScratchFolder mountPoint;
  int pipeEnds[2];
  // O_CLOEXEC keeps the pipe out of any program a process execs.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    whyNot = "no pipe";
    return std::nullopt;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    childMain(pipeEnds[1], mountPoint.path().string(), options, body);
  }
  ::close(pipeEnds[1]);
  std::string answer;
  char buffer[4096];
  // Reads until end of file, which comes when the child exits and its write end closes. EINTR
  // retries the read, and other errors end the reading.
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    answer.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  // A failed fork, an abnormal exit or an empty answer all count as no answer.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || answer.empty()) {
    whyNot = "the child process did not answer";
    return std::nullopt;
  }
  if (answer[0] != kRan) {
    whyNot = answer.substr(1);
    return std::nullopt;
  }
  return answer.substr(1);
}

bool remountReadOnly(const std::string& folder, const std::string& options) {
  // Keeps the given options, and works only inside the child's namespace where the tmpfs is
  // mounted.
  return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}

}  // namespace quor::testing
