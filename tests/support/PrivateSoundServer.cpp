// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateSoundServer.h"

#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace quor::testing {

namespace {

// What services_start exports for the clients, in this order.
const char* const kClientVariables[] = {"XDG_RUNTIME_DIR", "PULSE_SERVER", "ALSA_CONFIG_PATH",
                                        "PULSE_CLIENTCONFIG"};

}  // namespace

// QTemporaryDir replaces the XXXXXX with a unique name, and start() hands that folder to the
// script as QUOR_SERVICES_DIR.
PrivateSoundServer::PrivateSoundServer() : directory_("/tmp/quor-lost-XXXXXX") {
  start();
}

bool PrivateSoundServer::start() {
  QProcess shell;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUOR_SERVICES_DIR", directory_.path());
  shell.setProcessEnvironment(env);
  // The script path is $1 ("services" is $0). Five values come back one per line: the client
  // variables in kClientVariables' order, then PULSE_RUNTIME_PATH.
  shell.start("bash", {"-c",
                       "source \"$1\" && services_start && "
                       "printf '%s\\n' \"$XDG_RUNTIME_DIR\" \"$PULSE_SERVER\" "
                       "\"$ALSA_CONFIG_PATH\" \"$PULSE_CLIENTCONFIG\" \"$PULSE_RUNTIME_PATH\"",
                       "services", QUOR_SERVICES_SCRIPT});
  shell.waitForFinished(30000);
  const QStringList lines = QString::fromLocal8Bit(shell.readAllStandardOutput()).split('\n');
  // Fewer than five lines or an empty PULSE_SERVER means the services did not come up.
  if (lines.size() < 5 || lines[1].isEmpty()) return false;
  environment_ = QProcessEnvironment::systemEnvironment();
  for (int i = 0; i < 4; ++i) environment_.insert(kClientVariables[i], lines[i]);
  QFile pidFile(lines[4] + "/pid");
  // The pid comes from PULSE_RUNTIME_PATH/pid. Text that is not a number gives 0, so running()
  // answers false.
  if (pidFile.open(QIODevice::ReadOnly)) pid_ = QString(pidFile.readAll()).trimmed().toLongLong();
  return running();
}

void PrivateSoundServer::exportToThisProcess() const {
  for (const char* name : kClientVariables) qputenv(name, environment_.value(name).toLocal8Bit());
}

void PrivateSoundServerTest::SetUp() {
  if (QStandardPaths::findExecutable("pulseaudio").isEmpty()) {
    // FAIL() returns from SetUp, so in CI the test fails instead of being skipped.
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "pulseaudio is not installed";
    GTEST_SKIP() << "pulseaudio is not installed";
  }
  server = std::make_unique<PrivateSoundServer>();
  ASSERT_TRUE(server->running()) << "the private sound server did not start";
}

void PrivateSoundServer::kill() {
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGKILL);
  // Zeroed so that running() turns false and later kill, suspend and resume do nothing, including
  // the destructor's kill.
  pid_ = 0;
}

void PrivateSoundServer::suspend() {
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGSTOP);
}

void PrivateSoundServer::resume() {
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGCONT);
}

SuspendedServer::SuspendedServer(PrivateSoundServer& server, std::chrono::seconds longest)
    : server_(server) {
  server_.suspend();
  safety_ = std::thread([this, longest] {
    std::unique_lock lock(lock_);
    // The predicate is still false only when `longest` ran out before the destructor set over_,
    // and then the server is resumed early.
    if (!ended_.wait_for(lock, longest, [this] { return over_; })) server_.resume();
  });
}

SuspendedServer::~SuspendedServer() {
  {
    const std::lock_guard lock(lock_);
    over_ = true;
  }
  ended_.notify_one();
  safety_.join();
  // Resumed in any case; SIGCONT to a process that already runs has no effect.
  server_.resume();
}

}  // namespace quor::testing
