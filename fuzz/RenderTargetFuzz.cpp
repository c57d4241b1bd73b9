// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the place a render writes to: the first byte chooses what already has the name
// (nothing, a file of some mode, a link to a file, a dangling link, a FIFO, a socket, a
// folder, a device node where the system lets us make one, a link to where no file is yet) and whether the name lies in a
// folder that does not exist; the second byte the file's mode and the render's length and
// bits; the rest is the name itself, any bytes but "/" and NUL, so also ".", ".." and names
// too long for the file system.
//
// Everything lives in a scratch folder of this process, emptied for each input. A render into
// anything but a regular file is refused and leaves the node as it was; a refused or failed
// render leaves the folder as it found it; a render that succeeds leaves a link a link and the
// file it names a WAV file of exactly the frames rendered, with the mode an existing file
// had; no file of the writer's own is ever left behind.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "FileWaveOut.h"
#include "FuzzProperty.h"

namespace {

namespace fs = std::filesystem;
using quor::fuzz::require;

enum class Existing { Nothing, File, LinkToFile, DanglingLink, Fifo, Socket, Folder, Device, Count };

struct Listing {
  std::set<std::string> names;
  bool operator==(const Listing&) const = default;
};

Listing listing(const fs::path& folder) {
  Listing l;
  std::error_code ignored;
  for (fs::recursive_directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
    l.names.insert(it->path().lexically_relative(folder).string());
  return l;
}

mode_t typeOf(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

std::string fileBytes(const fs::path& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  ::close(fd);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir scratch;
  const fs::path root = scratch.path().toStdString();
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(root, ignored)) fs::remove_all(entry, ignored);
  if (size < 2) return 0;

  const auto existing = static_cast<Existing>(data[0] % static_cast<int>(Existing::Count));
  const bool missingFolder = (data[0] & 0x80) != 0;
  const mode_t mode = 0600 | ((data[1] & 0x7) << 3) | (data[1] & 0x4);
  const uint64_t frames = 1 + (data[1] >> 3) * 97u;
  const bool eightBit = (data[1] & 0x40) != 0;
  std::string name;
  for (size_t i = 2; i < size; ++i)
    if (data[i] != '/' && data[i] != 0) name += static_cast<char>(data[i]);
  if (name.empty()) name = "tone.wav";

  const fs::path folder = missingFolder ? root / "missing" : root;
  const fs::path target = folder / name;
  const fs::path real = root / "real.wav";
  // Names such as "." and ".." are folders already; a name too long fails as it is made.
  const bool nameIsOurs = name != "." && name != ".." && !missingFolder;
  bool made = false;
  if (nameIsOurs) {
    switch (existing) {
      case Existing::Nothing:
        break;
      case Existing::File:
      case Existing::LinkToFile: {
        const fs::path file = existing == Existing::File ? target : real;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
          made = ::write(fd, "old", 3) == 3 && ::fchmod(fd, mode) == 0;
          ::close(fd);
        }
        if (existing == Existing::LinkToFile)
          made = made && ::symlink(real.c_str(), target.c_str()) == 0;
        break;
      }
      case Existing::DanglingLink:
        made = ::symlink("dangling.wav", target.c_str()) == 0;
        break;
      case Existing::Fifo:
        made = ::mkfifo(target.c_str(), 0600) == 0;
        break;
      case Existing::Socket: {
        const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (target.string().size() < sizeof address.sun_path) {
          std::strcpy(address.sun_path, target.c_str());
          made = ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        ::close(sock);
        break;
      }
      case Existing::Folder:
        made = ::mkdir(target.c_str(), 0700) == 0;
        break;
      case Existing::Device:
        made = ::mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        break;
      case Existing::Count:
        break;
    }
  }
  const mode_t typeBefore = typeOf(target);
  const Listing before = listing(root);

  quor::audio::FileWaveOut file(target.string());
  const quor::audio::PcmFormat format = quor::audio::pcmFormat(11025, 1, eightBit ? 8 : 16);
  std::string error;
  const bool prepared = file.prepare(error);
  const bool notAFile = typeBefore != 0 && typeBefore != S_IFREG && typeBefore != S_IFLNK;
  if (notAFile) require(!prepared, "a " + std::to_string(typeBefore) + " node was taken");
  if (!prepared) {
    require(!error.empty(), "a refusal without a message");
    require(typeOf(target) == typeBefore, "a refused target changed");
    require(listing(root) == before, "a refused render left something behind");
    return 0;
  }
  const bool written = file.beginFile(format, error) && file.appendSilence(frames, error) &&
                       file.commit(error);
  if (!written) {
    require(!error.empty(), "a failure without a message");
    require(listing(root) == before, "a failed render left something behind");
    return 0;
  }

  // The link stays; the file it names holds the render.
  const bool link = made && (existing == Existing::LinkToFile || existing == Existing::DanglingLink);
  require(typeOf(target) == (link ? S_IFLNK : S_IFREG), "the target changed its kind");
  const fs::path holder = !link ? target : existing == Existing::LinkToFile ? real : root / "dangling.wav";
  const std::string bytes = fileBytes(holder);
  const uint64_t dataBytes = frames * format.frameBytes();
  // The name's extension chooses the type; whether each type decodes to the samples is the
  // render tests' to show, what reaches the target is this harness's.
  switch (*quor::audio::fileTypeForName(target.string()).type) {
    case quor::audio::FileType::Wav:
      // A data chunk of an odd length is padded to an even one, as RIFF chunks are.
      require(bytes.size() == 44 + dataBytes + dataBytes % 2,
              "the file is not the frames rendered");
      require(bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0,
              "no WAV header");
      break;
    case quor::audio::FileType::Raw:
      require(bytes.size() == dataBytes, "the raw file is not the frames rendered");
      break;
    case quor::audio::FileType::Flac:
      require(bytes.compare(0, 4, "fLaC") == 0, "no FLAC header");
      break;
    case quor::audio::FileType::Aiff:
      require(bytes.compare(0, 4, "FORM") == 0, "no AIFF header");
      break;
    case quor::audio::FileType::W64:
      require(bytes.compare(0, 4, "riff") == 0, "no W64 header");
      break;
    case quor::audio::FileType::Caf:
      require(bytes.compare(0, 4, "caff") == 0, "no CAF header");
      break;
  }
  if ((existing == Existing::File || existing == Existing::LinkToFile) && made) {
    struct stat status {};
    require(::stat(holder.c_str(), &status) == 0 && (status.st_mode & 07777) == mode,
            "the existing file lost its mode");
  }
  Listing expected = before;
  if (typeBefore == 0 || (link && existing == Existing::DanglingLink))
    expected.names.insert(holder.lexically_relative(root).string());
  require(listing(root) == expected, "the render left a file of its own");
  return 0;
}
