// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTest>
#include <functional>

#include "PrivateSessionBus.h"
#include "ScreensaverInhibitor.h"
#include "ScreensaverRule.h"

namespace quor {
namespace {

using testing::FakeScreensaverService;
using testing::PrivateSessionBus;
using testing::ScreensaverCall;

// The third argument tells whether a tone plays and the fourth whether the option is checked; only
// their combination with this exact message number and parameter returns true.
TEST(AppMessage, DropsOnlyTheScreensaverRequestWhileATonePlaysWithTheOptionChecked) {
  EXPECT_TRUE(AppMessage(274, 61760, true, true));
  EXPECT_FALSE(AppMessage(274, 61760, false, true));  // silent
  EXPECT_FALSE(AppMessage(274, 61760, true, false));  // option off
  EXPECT_FALSE(AppMessage(274, 61760, false, false));
  EXPECT_FALSE(AppMessage(274, 0xF020, true, true));  // minimise passes
  EXPECT_FALSE(AppMessage(274, 61761, true, true));   // the parameter must match exactly
  // The parameter is compared in full 64-bit width: low 32 bits that match are not enough.
  EXPECT_FALSE(AppMessage(274, 61760 + (uint64_t{1} << 32), true, true));
  EXPECT_FALSE(AppMessage(273, 61760, true, true));  // another message number
  // The message number is also compared whole, without masking its high bits.
  EXPECT_FALSE(AppMessage(0x112 + 0x10000, 61760, true, true));
}

class ScreensaverInhibitorTest : public ::testing::Test {
 protected:
  // Without a private bus there is nothing to test against, so the test is skipped and shows why.
  void SetUp() override {
    if (!bus_.started()) GTEST_SKIP() << bus_.failure().toStdString();
  }

  QDBusConnection client() { return bus_.connect("generator"); }

  PrivateSessionBus bus_;
};

std::vector<QString> members(const std::vector<ScreensaverCall>& calls) {
  std::vector<QString> result;
  for (const auto& call : calls) result.push_back(call.member);
  return result;
}

// The bus answers on its own time: the test handles events until the condition holds.
bool eventually(const std::function<bool()>& condition) {
  // Handles events for up to 5 s while polling the condition, and returns false if it never holds.
  return QTest::qWaitFor(condition, 5000);
}

TEST_F(ScreensaverInhibitorTest, InhibitsExactlyWhileATonePlaysWithTheOptionChecked) {
  FakeScreensaverService service(bus_, "/org/freedesktop/ScreenSaver");
  ASSERT_TRUE(service.registered());
  ScreensaverInhibitor inhibitor(client());
  // Released means the service holds no cookie and the inhibitor has no call in flight.
  const auto released = [&] { return service.heldCookies().empty() && !inhibitor.pending(); };

  // Neither condition alone sends any call to the service.
  inhibitor.update(true, false);  // playing, option off
  inhibitor.update(false, true);  // option on, silent
  EXPECT_FALSE(inhibitor.pending());
  EXPECT_FALSE(inhibitor.inhibited());

  inhibitor.update(true, true);
  ASSERT_TRUE(eventually([&] { return inhibitor.inhibited(); }));
  ASSERT_EQ(service.calls().size(), 1u);
  const ScreensaverCall inhibit = service.calls().front();
  EXPECT_EQ(inhibit.member, "Inhibit");
  EXPECT_EQ(inhibit.path, "/org/freedesktop/ScreenSaver");
  ASSERT_EQ(inhibit.arguments.size(), 2);
  EXPECT_EQ(inhibit.arguments[0].toString(), "Quor Generator");
  EXPECT_FALSE(inhibit.arguments[1].toString().isEmpty());
  ASSERT_EQ(service.heldCookies().size(), 1u);

  // An update with unchanged state sends nothing, so nothing is pending afterwards.
  inhibitor.update(true, true);  // still the same state: no second inhibition
  EXPECT_FALSE(inhibitor.pending());

  inhibitor.update(false, true);  // the tone stopped
  // inhibited() turns false at once when the tone stops, before the service confirms the release.
  EXPECT_FALSE(inhibitor.inhibited());
  EXPECT_TRUE(eventually(released));

  inhibitor.update(true, true);   // the next tone
  inhibitor.update(true, false);  // the option is unchecked while it plays
  // Unchecking the option while a tone plays releases just as a stop does: two more calls, four in
  // all.
  EXPECT_TRUE(eventually([&] { return service.calls().size() == 4 && released(); }));
  EXPECT_FALSE(inhibitor.inhibited());

  const std::vector<QString> expected{"Inhibit", "UnInhibit", "Inhibit", "UnInhibit"};
  EXPECT_EQ(members(service.calls()), expected);
  // Each release hands back the cookie of the inhibition it ends.
  const auto calls = service.calls();
  // The fake service hands out 4711 for the first inhibition and 4712 for the second, so each
  // release can be matched to its own cookie.
  EXPECT_EQ(calls[1].arguments.front().toUInt(), 4711u);
  EXPECT_EQ(calls[3].arguments.front().toUInt(), 4712u);
}

TEST_F(ScreensaverInhibitorTest, ReleasesWhenTheProgramEnds) {
  FakeScreensaverService service(bus_, "/org/freedesktop/ScreenSaver");
  ASSERT_TRUE(service.registered());
  {
    ScreensaverInhibitor inhibitor(client());
    inhibitor.update(true, true);
    ASSERT_TRUE(eventually([&] { return inhibitor.inhibited(); }));
  }
  EXPECT_TRUE(eventually([&] { return service.heldCookies().empty(); }));
  const std::vector<QString> expected{"Inhibit", "UnInhibit"};
  EXPECT_EQ(members(service.calls()), expected);
}

TEST_F(ScreensaverInhibitorTest, FindsAServiceThatUsesTheShortObjectPath) {
  // The service exists only at the short path, yet the inhibitor reaches it and releases on that
  // same path.
  FakeScreensaverService service(bus_, "/ScreenSaver");
  ASSERT_TRUE(service.registered());
  ScreensaverInhibitor inhibitor(client());
  inhibitor.update(true, true);
  ASSERT_TRUE(eventually([&] { return inhibitor.inhibited(); }));
  inhibitor.update(false, true);
  ASSERT_TRUE(eventually([&] { return service.calls().size() == 2; }));
  const auto calls = service.calls();
  EXPECT_EQ(calls[1].member, "UnInhibit");
  EXPECT_EQ(calls[1].path, "/ScreenSaver");
  EXPECT_TRUE(service.heldCookies().empty());
}

TEST_F(ScreensaverInhibitorTest, AServiceThatAnswersLateBlocksNothingAndItsAnswerCounts) {
  FakeScreensaverService service(bus_, "/org/freedesktop/ScreenSaver");
  ASSERT_TRUE(service.registered());
  // The fake service keeps each call unanswered until answerHeldCalls, so the inhibitor has to
  // carry on without a reply.
  service.holdAnswers();
  ScreensaverInhibitor inhibitor(client());

  // The tone ends before the answer comes: the inhibition granted late is handed back.
  inhibitor.update(true, true);
  // The tone stops while the Inhibit reply is still outstanding.
  inhibitor.update(false, true);
  ASSERT_TRUE(eventually([&] { return service.calls().size() == 1; }));
  service.answerHeldCalls();
  EXPECT_TRUE(
      eventually([&] { return service.calls().size() == 2 && service.heldCookies().empty(); }));
  EXPECT_FALSE(inhibitor.inhibited());

  // A tone that still plays when the late answer comes keeps it.
  service.holdAnswers();
  inhibitor.update(true, true);
  ASSERT_TRUE(eventually([&] { return service.calls().size() == 3; }));
  // A reply that has not arrived yet does not count as an inhibition.
  EXPECT_FALSE(inhibitor.inhibited());
  service.answerHeldCalls();
  EXPECT_TRUE(eventually([&] { return inhibitor.inhibited(); }));
  EXPECT_EQ(service.heldCookies().size(), 1u);
  const std::vector<QString> expected{"Inhibit", "UnInhibit", "Inhibit"};
  EXPECT_EQ(members(service.calls()), expected);
}

TEST_F(ScreensaverInhibitorTest, WithoutAScreensaverServiceNothingIsInhibitedAndNothingBreaks) {
  ScreensaverInhibitor inhibitor(client());
  inhibitor.update(true, true);
  // With no service on the bus the call fails, the pending state clears and nothing is inhibited.
  EXPECT_TRUE(eventually([&] { return !inhibitor.pending(); }));
  EXPECT_FALSE(inhibitor.inhibited());
  inhibitor.update(false, true);
  EXPECT_FALSE(inhibitor.inhibited());
}

TEST(ScreensaverInhibitorWithoutBus, DoesNothing) {
  // A socket path that does not exist gives a connection that never connects, so the inhibitor
  // must cope with a dead bus.
  const QDBusConnection nowhere =
      QDBusConnection::connectToBus("unix:path=/nonexistent/quor-bus", "nowhere");
  ASSERT_FALSE(nowhere.isConnected());
  {
    ScreensaverInhibitor inhibitor(nowhere);
    inhibitor.update(true, true);
    EXPECT_FALSE(inhibitor.inhibited());
  }
  // Removes the named connection so that the name can be used again.
  QDBusConnection::disconnectFromBus("nowhere");
}

}  // namespace
}  // namespace quor
