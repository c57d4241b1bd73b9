// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>

#include <QThread>
#include <optional>

#include "PrivateSoundServer.h"
#include "SoundServer.h"

namespace quor::testing {
namespace {

// Each test runs quorgen against a private sound server of its own.
class DeviceLost : public PrivateSoundServerTest {};

TEST_F(DeviceLost, KillingTheSoundServerEndsPlayWithAnErrorWithinTwoSeconds) {
  // quorgen plays a looping tone; the lambda runs while it plays and is given its process id, and
  // here it kills the server.
  const QuorgenResult result = runQuorgen({"play", "--loop", "60"}, server->environment(), 15000,
                                          1500, [&](qint64) { server->kill(); });
  ASSERT_TRUE(result.finished) << "quorgen hung after its sound server died";
  EXPECT_LT(result.secondsAfterDuring, 2.0);
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.standardError.find("sound device failed"), std::string::npos)
      << result.standardError;
  // Our own words say what happened; PortAudio's diagnostics would only bury them.
  EXPECT_EQ(result.standardError.find("pa_linux_alsa"), std::string::npos) << result.standardError;
}

// A suspended server answers no call: the device's own thread waits in one, and Ctrl+C still
// ends the program at once.
TEST_F(DeviceLost, CtrlCEndsPlayAtOnceWhileTheSoundServerIsSuspended) {
  std::optional<SuspendedServer> suspended;
  const QuorgenResult result =
      runQuorgen({"play", "--loop", "60"}, server->environment(), 15000, 1500, [&](qint64 pid) {
        // The suspension lasts 20 s, far beyond the 0.5 s allowed, so only the SIGINT can end the
        // run in time.
        suspended.emplace(*server, std::chrono::seconds(20));
        QThread::msleep(300);
        ::kill(static_cast<pid_t>(pid), SIGINT);
      });
  // The SuspendedServer is destroyed before the checks, whatever they find.
  suspended.reset();
  ASSERT_TRUE(result.finished) << "quorgen waited for the suspended sound server";
  EXPECT_LT(result.secondsAfterDuring, 0.5);
  // 130 is 128 plus SIGINT's number 2, the usual exit status of a shell process ended by SIGINT.
  EXPECT_EQ(result.exitCode, 130) << result.standardError;
}

TEST_F(DeviceLost, ASuspendedSoundServerEndsPlayWithAnErrorInWords) {
  std::optional<SuspendedServer> suspended;
  const QuorgenResult result =
      runQuorgen({"play", "--loop", "60"}, server->environment(), 15000, 1500,
                 [&](qint64) { suspended.emplace(*server, std::chrono::seconds(20)); });
  suspended.reset();
  ASSERT_TRUE(result.finished) << "quorgen played on into the suspended sound server";
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find("the sound server does not respond"), std::string::npos)
      << result.standardError;
}

// The open itself waits for the server here, on the device's thread.
TEST_F(DeviceLost, PlayOnASoundServerSuspendedFromTheStartSaysSo) {
  const QuorgenResult result = [&] {
    // The suspension is scoped to the lambda, so it covers the whole run of quorgen, including its
    // open of the device.
    const SuspendedServer suspended(*server, std::chrono::seconds(20));
    return runQuorgen({"play", "--loop", "60"}, server->environment(), 15000);
  }();
  ASSERT_TRUE(result.finished) << "quorgen waited for the suspended sound server";
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find("the sound server does not respond"), std::string::npos)
      << result.standardError;
}

}  // namespace
}  // namespace quor::testing
