// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quor::testing {

// Asked of the server's socket rather than of pactl, so that the check starts no process: the
// thread sanitizer's stage runs these tests, and clang 14's cannot follow Qt's process start.
std::string soundServerMissingReason() {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString server = env.value("PULSE_SERVER");
  if (env.value("PULSE_SINK") != "quor_null" || !server.startsWith("unix:"))
    return "no private sound server: run the tests through ./quor test (scripts/services.sh)";
  const QByteArray path = server.mid(5).toLocal8Bit();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
    return "the private sound server's socket path is too long";
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool answers = socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address),
                                                sizeof address) == 0;
  if (socket >= 0) ::close(socket);
  if (!answers) return "the private sound server does not answer on " + path.toStdString();
  return {};
}

struct MonitorCapture::Process {
  QProcess process;
};

MonitorCapture::MonitorCapture(const std::string& path, const QProcessEnvironment& environment,
                               int channels)
    : process_(new Process) {
  // The wait below goes by the file's size: a recording left under this name by an earlier
  // capture would end it before parec has made the file afresh, and the sink, still waking,
  // would then miss the first part of what plays.
  QFile::remove(QString::fromStdString(path));
  process_->process.setProcessEnvironment(environment);
  // Small fragments: the sink then renders little ahead, and what it renders reaches the file
  // at once.
  process_->process.start(
      "parec",
      {"--device=quor_null.monitor", "--format=s16le", QString("--channels=%1").arg(channels),
       "--rate=48000", "--latency-msec=10", "--file-format=wav", QString::fromStdString(path)});
  started_ = process_->process.waitForStarted(5000);
  // An idle sink wakes up to two seconds after the recording connects, and only from then on is
  // anything recorded: wait until a tenth of a second has come.
  const qint64 kFlowing = 44 + 9600 * channels;
  QElapsedTimer waited;
  waited.start();
  while (started_ && QFileInfo(QString::fromStdString(path)).size() < kFlowing &&
         waited.elapsed() < 5000)
    QThread::msleep(20);
}

MonitorCapture::~MonitorCapture() {
  stop();
  delete process_;
}

void MonitorCapture::stop() {
  if (process_->process.state() == QProcess::NotRunning) return;
  process_->process.terminate();  // parec completes the WAV header on SIGTERM
  if (!process_->process.waitForFinished(5000)) process_->process.kill();
  process_->process.waitForFinished(2000);
}

QuorgenResult runQuorgen(const QStringList& arguments, const QProcessEnvironment& environment,
                         int timeoutMs, int afterMs, const std::function<void(qint64)>& during) {
  QuorgenResult result;
  QProcess process;
  process.setProcessEnvironment(environment);
  QElapsedTimer clock;
  clock.start();
  process.start(QUORGEN_PATH, arguments);
  if (!process.waitForStarted(5000)) return result;
  if (during) {
    process.waitForFinished(afterMs);
    if (process.state() != QProcess::NotRunning) during(process.processId());
  }
  const qint64 afterDuring = clock.elapsed();
  result.finished =
      process.waitForFinished(std::max(timeoutMs - static_cast<int>(clock.elapsed()), 1));
  result.seconds = clock.elapsed() / 1000.0;
  result.secondsAfterDuring = (clock.elapsed() - afterDuring) / 1000.0;
  if (!result.finished) {
    process.kill();
    process.waitForFinished(2000);
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.standardError = process.readAllStandardError().toStdString();
  return result;
}

}  // namespace quor::testing
