// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioOutFixture.h"

namespace quor::audio::testing {
namespace {

class AudioOutStartFailure : public AudioOutFixture {
 protected:
  // Every test starts from a ring of four 8192-byte buffers.
  AudioOutStartFailure() { configure(4, 8192); }
};

// With no fill handler Start fails; OnStart and OnStop are only queued, arrive on the pump in that
// order, and share one sender.
TEST_F(AudioOutStartFailure, WithoutAFillHandlerOnStartAndOnStopStillFollow) {
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->ErrorMessage, "There must be at least one filled buffer");
  EXPECT_FALSE(out->IsWaveDeviceOpen());
  EXPECT_FALSE(out->Active);
  EXPECT_TRUE(log.empty());
  pump();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(senders[0], senders[1]);
}

// The first fill answering false stops the start after exactly one fill, and nothing reaches the
// device.
TEST_F(AudioOutStartFailure, AFirstFillAnsweringFalseClosesTheDeviceAgain) {
  useNumberingFill({false});
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->ErrorMessage, "There must be at least one filled buffer");
  EXPECT_EQ(fills, 1);
  pump();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
  EXPECT_TRUE(device.played().empty());
}

// A refused open fails before any fill and queues no events, and the component stays able to
// start.
TEST_F(AudioOutStartFailure, ARefusedOpenGivesThePlatformTextAndNoEvents) {
  useNumberingFill();
  device.refuseNextOpen(DeviceError::InUse);
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->ErrorMessage, device.errorText(DeviceError::InUse));
  EXPECT_EQ(fills, 0);
  EXPECT_EQ(out->CallBackWindow(), nullptr);  // released at once
  pump();
  EXPECT_TRUE(log.empty());
  // The component is Closed and starts normally afterwards.
  EXPECT_TRUE(out->Start());
  pump();
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  out->StopAtOnce();
  pump();
}

TEST_F(AudioOutStartFailure, NoDeviceAtAllFailsWithThePlatformText) {
  useNumberingFill();
  device.setDevices({});
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->ErrorMessage, device.errorText(DeviceError::Unavailable));
  // With one device listed, index 1 is past its end and fails as no such device.
  out->SetWaveDevice(0);
  device.setDevices({"One"});
  out->SetWaveDevice(1);
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->ErrorMessage, device.errorText(DeviceError::NoSuchDevice));
}

// A refused preparation comes before any fill, yet the device was opened, so start and stop still
// follow.
TEST_F(AudioOutStartFailure, ARefusedPreparationClosesTheDeviceAgain) {
  useNumberingFill();
  device.refusePrepare(2, DeviceError::NoMemory);
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->ErrorMessage, device.errorText(DeviceError::NoMemory));
  EXPECT_EQ(fills, 0);
  EXPECT_FALSE(out->IsWaveDeviceOpen());
  pump();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(AudioOutStartFailure, ARefusedFirstHandOverClosesTheDeviceAgain) {
  useNumberingFill();
  device.refuseWrite(0, DeviceError::Failed);
  EXPECT_FALSE(out->Start());
  EXPECT_EQ(out->ErrorMessage, device.errorText(DeviceError::Failed));
  EXPECT_FALSE(out->Active);
  pump();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
  EXPECT_TRUE(device.played().empty());
}

// A successful start does not clear the text of the failure before it.
TEST_F(AudioOutStartFailure, ASuccessfulStartKeepsTheLastErrorText) {
  useNumberingFill();
  device.refuseNextOpen(DeviceError::Failed);
  EXPECT_FALSE(out->Start());
  ASSERT_TRUE(out->Start());
  EXPECT_EQ(out->ErrorMessage, device.errorText(DeviceError::Failed));
  out->StopAtOnce();
  pump();
}

}  // namespace
}  // namespace quor::audio::testing
