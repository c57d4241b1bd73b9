// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the real sound device while its sound server is killed and started again.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "DeviceList.h"
#include "LedFrame.h"
#include "PortAudioWaveOut.h"
#include "PrivateSoundServer.h"
#include "TfrmGenerator.h"
#include "ToneOutputAdapter.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// The LED turns this green once F5 has started the tone, and red once the tone has stopped.
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

class WindowDeviceLost : public PrivateSoundServerTest {};

// Plays on the private server, kills the server, and checks four things: the tone ends, exactly
// one message reports it, the bandwidth list is usable again, and no error is raised. It then
// starts the server again and expects F5 to play on it.
TEST_F(WindowDeviceLost, TheWindowSaysTheServerIsGoneStaysUsableAndPlaysOnTheNewOne) {
  server->exportToThisProcess();  // PortAudio looks for its server once, when it starts

  audio::PortAudioWaveOut platform;
  audio::ToneOutputAdapter output(platform);
  RecordingPresenter presenter;
  TfrmGenerator window(servicesOn(platform, output, presenter));
  // Links the adapter with the engine's tone switch before the window is shown, in the same order
  // the suspended-server fixture keeps.
  output.connectSwitch(window.engine().toneSwitch);
  window.show();
  window.activateWindow();
  // The F5 key clicks below go to this window, so the test waits until it is the active one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Looks the LED up by its object name on each call, so every wait reads the colour at that
  // moment.
  const auto led = [&window] { return window.findChild<LedFrame*>("LED")->colour(); };

  QTest::keyClick(&window, Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return led() == kGreen; }, 5000));
  // Lets the tone play for half a second, so the server dies under a running stream rather than
  // during the start.
  QTest::qWait(500);
  ::testing::internal::CaptureStderr();
  // Standard error is already being captured here, so whatever the device loss prints is collected
  // and not shown.
  server->kill();
  // Both conditions must hold together: the output no longer active and the LED red, within ten
  // seconds.
  const bool ended = QTest::qWaitFor([&] { return !output.active() && led() == kRed; }, 10000);
  // Ends the capture before the assertion below, so a failed assertion cannot leave standard error
  // redirected.
  const std::string diagnostics = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended) << "the window went on playing into a sound server that is gone";
  // The message box says what happened; PortAudio's own diagnostics stay off the terminal.
  EXPECT_EQ(diagnostics.find("pa_linux_alsa"), std::string::npos) << diagnostics;
  ASSERT_EQ(presenter.messages.size(), 1u);
  // rfind with position 0 checks that the message starts with this text; what follows the carriage
  // return is the sound system's own wording, which varies.
  EXPECT_EQ(presenter.messages[0].rfind(
                "Soundcard Error! The system message returned by the sound system was: \r", 0),
            0u)
      << presenter.messages[0];
  EXPECT_TRUE(window.findChild<QComboBox*>("FSList")->isEnabled());
  // The loss is reported as a message only, never as an error.
  EXPECT_TRUE(presenter.errors.empty());

  ASSERT_TRUE(server->start()) << "the sound server did not start again";
  QTest::keyClick(&window, Qt::Key_F5);
  // If the start fails, the last message is printed to say why.
  ASSERT_TRUE(QTest::qWaitFor([&] { return led() == kGreen; }, 5000)) << presenter.messages.back();
  // A server that has just started takes a moment before it asks for sound.
  const double before = output.component().ElapsedTime();
  // Samples the output's elapsed time just after the start. The wait ends once more than 1.0 of it
  // has passed or the output has stopped, and the next check tells these two apart.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return output.component().ElapsedTime() - before > 1.0 || !output.active(); }, 8000))
      << "the new server hears nothing";
  EXPECT_TRUE(output.active());
  // The only message is still the one from the kill.
  EXPECT_EQ(presenter.messages.size(), 1u);
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return led() == kRed; }, 5000));
}

// The window on a sound server that is suspended: every call on the device waits until the
// server goes on, and none of them may hold the window.
class WindowSuspendedServer : public PrivateSoundServerTest {
 protected:
  // Returns early when the base setup skipped or failed, because there is then no server to
  // export.
  void SetUp() override {
    PrivateSoundServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Exports the server before the PortAudio object below is made, since PortAudio looks for its
    // server only at that point.
    server->exportToThisProcess();
    // The platform, output and window are held by pointer so that ExitEndsAtOnce can destroy them
    // itself and time it.
    platform = std::make_unique<audio::PortAudioWaveOut>();
    output = std::make_unique<audio::ToneOutputAdapter>(*platform);
    GeneratorServices services;
    services.output = output.get();
    // Takes the list of output devices from the same platform that plays; its items fill the
    // device list, together with the flag that hides it.
    const audio::OutputDeviceList devices = audio::outputDeviceList(*platform);
    services.deviceItems = devices.items;
    services.hideDeviceList = devices.hidden;
    services.messages = &presenter;
    services.helpFolder = QUOR_HELP_SOURCE_DIR;
    window = std::make_unique<TfrmGenerator>(services);
    output->connectSwitch(window->engine().toneSwitch);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QColor led() const { return window->findChild<LedFrame*>("LED")->colour(); }
  // F5, and how long the window took to answer it.
  qint64 pressF5() {
    // Measures only the key click's synchronous handling, which is how long the window was held.
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(window.get(), Qt::Key_F5);
    return clock.elapsed();
  }
  // Starts the tone, waits for the green LED, then plays half a second more, so a suspension hits
  // a running stream.
  void playForAWhile() {
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return led() == kGreen; }, 5000));
    QTest::qWait(500);
  }

  // The members are destroyed in reverse order: the window first, then the output it uses, then
  // the platform under that output, and the presenter last.
  RecordingPresenter presenter;
  std::unique_ptr<audio::PortAudioWaveOut> platform;
  std::unique_ptr<audio::ToneOutputAdapter> output;
  std::unique_ptr<TfrmGenerator> window;
};

// A phrase the stall's message must contain.
constexpr const char* kNoResponse = "the sound server does not respond";

TEST_F(WindowSuspendedServer, StopAndStartAnswerAtOnceAStallIsSaidAndTheServerPlaysOnceBack) {
  playForAWhile();
  {
    // Suspends the server for this block, for up to 30 seconds. The code after the block expects
    // the server to play again.
    const SuspendedServer suspended(*server, std::chrono::seconds(30));
    // The stop must return within half a second even though the server does not answer.
    EXPECT_LT(pressF5(), 500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return led() == kRed; }, 1000))
        << "the stop waited for the suspended server";
    // The start must not wait either. Its failure is expected to arrive later as a message.
    EXPECT_LT(pressF5(), 500) << "the start waited for the suspended server";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.messages.empty(); }, 10000))
        << "a tone that the server does not take went unreported";
    EXPECT_NE(presenter.messages[0].find(kNoResponse), std::string::npos) << presenter.messages[0];
    EXPECT_EQ(led(), kRed);
    // After the failed start, the bandwidth list is usable again.
    EXPECT_TRUE(window->findChild<QComboBox*>("FSList")->isEnabled());
  }
  QTest::keyClick(window.get(), Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return led() == kGreen; }, 5000));
  const double before = output->component().ElapsedTime();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return output->component().ElapsedTime() - before > 1.0 || !output->active(); }, 8000))
      << "the server that is back hears nothing";
  EXPECT_TRUE(output->active());
  // Only the stall's message has been shown; playing on the server that is back adds none.
  EXPECT_EQ(presenter.messages.size(), 1u);
  QTest::keyClick(window.get(), Qt::Key_F5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return led() == kRed; }, 5000));
}

TEST_F(WindowSuspendedServer, ExitEndsAtOnce) {
  playForAWhile();
  const SuspendedServer suspended(*server, std::chrono::seconds(30));
  // Gives the suspension 300 ms to take hold while the tone plays, before the exit.
  QTest::qWait(300);
  QElapsedTimer clock;
  clock.start();
  // The clock covers the Exit action and the destruction of the window, output and platform, in
  // that order, each before what it uses.
  window->findChild<QAction*>("Exit")->trigger();
  window.reset();
  output.reset();
  platform.reset();
  EXPECT_LT(clock.elapsed(), 1000) << "the exit waited for the suspended server";
}

}  // namespace
}  // namespace quor::testing
