// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quor::testing {

// A sound server of a test's own, started through scripts/services.sh in a folder of its own,
// so that killing it disturbs no other test. A restart comes back at the same address.
class PrivateSoundServer {
 public:
  PrivateSoundServer();
  ~PrivateSoundServer() { kill(); }

  // Starts the server (again); false if it did not come up.
  bool start();
  bool running() const { return pid_ > 0; }
  // What a client process needs to find the server: the caller's environment and these.
  const QProcessEnvironment& environment() const { return environment_; }
  // The same, put into this process's own environment, for a client in this process.
  void exportToThisProcess() const;
  void kill();
  // Freezes the server (SIGSTOP) or lets it go on (SIGCONT): it keeps its clients' connections
  // and answers none of them meanwhile.
  void suspend();
  void resume();

 private:
  QTemporaryDir directory_;
  QProcessEnvironment environment_;
  qint64 pid_ = 0;
};

// Holds the server suspended while it lives, and lets it go on at its end, whatever the test
// did meanwhile; should the test's own thread hang on the frozen server, a thread of its own
// lets the server go on after `longest`, so that the test ends with its failures instead of its
// time limit.
class SuspendedServer {
 public:
  SuspendedServer(PrivateSoundServer& server, std::chrono::seconds longest);
  ~SuspendedServer();
  SuspendedServer(const SuspendedServer&) = delete;
  SuspendedServer& operator=(const SuspendedServer&) = delete;

 private:
  PrivateSoundServer& server_;
  std::mutex lock_;
  std::condition_variable ended_;
  bool over_ = false;
  std::thread safety_;
};

// Tests with a private sound server: skipped where PulseAudio is not installed, failed in CI.
class PrivateSoundServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  std::unique_ptr<PrivateSoundServer> server;
};

}  // namespace quor::testing
