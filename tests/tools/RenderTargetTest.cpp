// SPDX-License-Identifier: GPL-3.0-or-later
// Where quorgen render writes: only regular files, through links, keeping what an existing file
// had; standard output for a pipe; and files past 4 GiB. Devices, FIFOs and sockets are made
// in a private folder, never taken from the system.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <sstream>

#include "QuorgenOptions.h"
#include "QuorgenRun.h"
#include "ScriptCommands.h"

namespace quor::tools {
namespace {

class RenderTarget : public ::testing::Test {
 protected:
  struct Outcome {
    int exitCode = -1;
    std::string err;
    bool ran = false;  // the tone's run was set up, so samples could have been computed
  };

  Outcome render(const std::string& target, std::vector<std::string> options = {"--period", "1"}) {
    std::vector<std::string> arguments{"quorgen", "render", "-o", target};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ParsedCommandLine parsed = parseQuorgenArguments(arguments);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    std::ostringstream out, err;
    Outcome o;
    o.exitCode = renderCommand(parsed.request, out, err, [&o](QuorgenRun&) { o.ran = true; });
    o.err = err.str();
    return o;
  }

  Outcome renderScript(const std::string& script, const std::string& target,
                       const std::vector<std::string>& options = {}) {
    const std::string scriptPath = file("script.qvs");
    QFile f(QString::fromStdString(scriptPath));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.data(), static_cast<qint64>(script.size()));
    f.close();
    std::vector<std::string> arguments{"quorgen", "render", scriptPath, "-o", target};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ParsedCommandLine parsed = parseQuorgenArguments(arguments);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    std::ostringstream err;
    Outcome o;
    o.exitCode =
        renderScriptCommand(parsed.request, err, false, [&o](QuorgenScriptRun&) { o.ran = true; });
    o.err = err.str();
    return o;
  }

  std::string file(const char* name) const { return directory.filePath(name).toStdString(); }
  // Hidden files included: the new file's own name starts with a dot.
  QStringList entries() const {
    return QDir(directory.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
  }
  static std::string bytesOf(const std::string& path) {
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return f.readAll().toStdString();
  }

  QTemporaryDir directory;
};

// Refused with exit status 1 before the run is set up, the node left as it was and no file
// left beside it; a link to such a node is refused alike.
TEST_F(RenderTarget, ADeviceAFifoASocketOrAFolderIsRefusedBeforeAnySample) {
  const std::string fifo = file("fifo"), folder = file("folder"), socketPath = file("socket"),
                    device = file("null");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Only root may make a device node; then one like /dev/null, in this folder.
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  ASSERT_EQ(::symlink(fifo.c_str(), file("link-to-fifo").c_str()), 0);
  const std::string script = "tone 1000 1\nend\n";
  renderScript(script, file("none/x.wav"));  // writes the script
  const QStringList before = entries();

  std::vector<std::pair<std::string, std::string>> cases = {
      {fifo, "a FIFO"}, {folder, "a directory"}, {socketPath, "a socket"},
      {file("link-to-fifo"), "a FIFO"}};
  if (haveDevice) cases.emplace_back(device, "a character device");
  for (const auto& [path, kind] : cases) {
    const Outcome o = render(path);
    EXPECT_EQ(o.exitCode, QuorgenRun::kFailed) << path;
    EXPECT_FALSE(o.ran) << path;
    EXPECT_EQ(o.err, "quorgen: " + path + " is " + kind +
                         ": a render writes only into a regular file, new or existing" +
                         (kind == "a FIFO" ? " (-o - writes to standard output for a pipe)" : "") +
                         "\n");
    const Outcome s = renderScript(script, path);
    EXPECT_EQ(s.exitCode, QuorgenRun::kFailed) << path;
    EXPECT_FALSE(s.ran) << path;
    EXPECT_NE(s.err.find(" is " + kind + ": a render writes only"), std::string::npos) << s.err;
  }
  ::close(sock);
  struct stat status {};
  ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  ASSERT_EQ(::lstat(socketPath.c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  if (haveDevice) {
    ASSERT_EQ(::stat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
  }
  EXPECT_EQ(entries(), before);
}

// The link stays a link and its target holds the render; an existing file keeps its mode and
// (as root, who may give it away) its owner; a file named like a temporary one is not touched.
TEST_F(RenderTarget, ALinkWritesItsTargetAndAnExistingFileKeepsModeAndOwner) {
  ASSERT_TRUE(QDir().mkdir(directory.filePath("real")));
  const std::string target = file("real/tone.wav"), link = file("tone.wav");
  {
    QFile existing(QString::fromStdString(target));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
  }
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(target.c_str(), 1, 2), 0);
  }
  ASSERT_EQ(::symlink("real/tone.wav", link.c_str()), 0);
  {
    QFile lookalike(QString::fromStdString(link + ".partial"));
    ASSERT_TRUE(lookalike.open(QIODevice::WriteOnly));
    lookalike.write("mine");
  }

  const Outcome o = render(link);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  struct stat status {};
  ASSERT_EQ(::lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(status.st_uid, 1u);
    EXPECT_EQ(status.st_gid, 2u);
  }
  EXPECT_EQ(bytesOf(target).substr(0, 4), "RIFF");
  EXPECT_EQ(status.st_size, 44 + 22050 * 2);
  EXPECT_EQ(bytesOf(link + ".partial"), "mine");

  // A link to where no file is yet makes the file there.
  ASSERT_EQ(::symlink("real/new.wav", file("new.wav").c_str()), 0);
  ASSERT_EQ(render(file("new.wav")).exitCode, 0);
  ASSERT_EQ(::lstat(file("new.wav").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(bytesOf(file("real/new.wav")).size(), 44u + 22050u * 2);

  EXPECT_EQ(entries(), (QStringList{"new.wav", "real", "tone.wav", "tone.wav.partial"}));
  EXPECT_EQ(QDir(directory.filePath("real"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"new.wav", "tone.wav"}));
}

// `-o -` into a pipe: the header that writers give where they cannot seek back, then the
// same samples as the file; redirected into a file, the header with the true sizes.
TEST_F(RenderTarget, StandardOutputTakesTheWavThroughAPipeOrARedirection) {
  const QStringList tone{"render", "--period", "1", "--freq", "440", "--bits", "8"};
  ASSERT_EQ(render(file("file.wav"), {"--period", "1", "--freq", "440", "--bits", "8"}).exitCode,
            0);
  const std::string fileBytes = bytesOf(file("file.wav"));

  QProcess pipe;
  pipe.start(QUORGEN_PATH, tone + QStringList{"-o", "-"});
  ASSERT_TRUE(pipe.waitForFinished(30000));
  EXPECT_EQ(pipe.exitCode(), 0) << pipe.readAllStandardError().toStdString();
  const std::string piped = pipe.readAllStandardOutput().toStdString();
  ASSERT_EQ(piped.size(), 44u + 22050u);
  EXPECT_EQ(piped.substr(0, 4), "RIFF");
  EXPECT_EQ(piped.substr(36, 8), std::string("data\x00\xf0\xff\x7f", 8));
  // The same fmt chunk and samples as the file that libsndfile wrote.
  EXPECT_EQ(piped.substr(8, 28), fileBytes.substr(8, 28));
  EXPECT_EQ(piped.substr(44), fileBytes.substr(fileBytes.size() - 22050));

  const QString sox = QStandardPaths::findExecutable("sox");
  if (!sox.isEmpty()) {
    QProcess reader;
    reader.start("sh", {"-c", QString("'%1' %2 -o - | '%3' -t wav - -n stat 2>&1")
                                  .arg(QUORGEN_PATH, tone.join(' '), sox)});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString stat = reader.readAllStandardOutput();
    EXPECT_TRUE(stat.contains(QRegularExpression("Samples read: +22050"))) << stat.toStdString();
    EXPECT_FALSE(stat.contains("WARN")) << stat.toStdString();
  }

  QProcess redirected;
  redirected.setStandardOutputFile(directory.filePath("redirected.wav"));
  redirected.start(QUORGEN_PATH, tone + QStringList{"-o", "-"});
  ASSERT_TRUE(redirected.waitForFinished(30000));
  EXPECT_EQ(redirected.exitCode(), 0);
  EXPECT_EQ(bytesOf(file("redirected.wav")), fileBytes);

  // Appended to (>>), the file cannot take the header's rewrite: it gets the pipe's bytes.
  QProcess appended;
  appended.setStandardOutputFile(directory.filePath("redirected.wav"), QIODevice::Append);
  appended.start(QUORGEN_PATH, tone + QStringList{"-o", "-"});
  ASSERT_TRUE(appended.waitForFinished(30000));
  EXPECT_EQ(appended.exitCode(), 0);
  EXPECT_EQ(bytesOf(file("redirected.wav")), fileBytes + piped);
}

// 4 GiB and more of data: an RF64 file whose header counts every frame. A script's delay of
// 22400 s at 96000 samples per second and 16 bit is 4.3 GB of zero bytes, which the file holds
// as a hole: little disk and little time.
TEST_F(RenderTarget, DataPast4GiBIsAnRf64FileAndLessIsAPlainWav) {
  const Outcome big = renderScript("delay 22400\nend\n", file("big.wav"), {"--bandwidth", "48000"});
  ASSERT_EQ(big.exitCode, 0) << big.err;
  SF_INFO info{};
  SNDFILE* wav = sf_open(file("big.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(wav, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.frames, sf_count_t{22400} * 96000);
  // The last frames are there, and silent.
  int16_t tail[4] = {1, 1, 1, 1};
  ASSERT_EQ(sf_seek(wav, info.frames - 4, SEEK_SET), info.frames - 4);
  EXPECT_EQ(sf_read_short(wav, tail, 4), 4);
  EXPECT_EQ(tail[0] | tail[1] | tail[2] | tail[3], 0);
  sf_close(wav);
  struct stat status {};
  ASSERT_EQ(::stat(file("big.wav").c_str(), &status), 0);
  EXPECT_GT(status.st_size, int64_t{1} << 32);
  EXPECT_LT(status.st_blocks * 512, 1 << 20);

  ASSERT_EQ(renderScript("delay 2\nend\n", file("small.wav"), {"--bandwidth", "48000"}).exitCode,
            0);
  wav = sf_open(file("small.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(wav, nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.frames, 2 * 96000);
  sf_close(wav);
}

}  // namespace
}  // namespace quor::tools
