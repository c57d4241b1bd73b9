// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "EventLoop.h"

#include "NotificationListener.h"
#include "PortAudioWaveOut.h"
#include "PrivateAlsaConfiguration.h"
#include "UnlistedAlsaDevices.h"

namespace quor::audio {
namespace {

// A PortAudio start for the default output alone probes no device: ALSA's configuration names
// none while PortAudio starts, and is whole again for the opens that follow.
class DefaultOutputOnly : public PrivateAlsaConfiguration {
 protected:
  static PcmFormat mono16() {
    PcmFormat f;
    f.sampleRate = 22050;
    return f;
  }
  // The device opens when its first buffer is handed over, on a thread of its own; this runs
  // the event loop until that buffer has come back (played, or given back by a device that
  // could not be opened) or the time is up.
  bool handOverOneBuffer(OutputDevice& device, DeviceHandle h) {
    header_.data = samples_.data();
    header_.length = static_cast<uint32_t>(samples_.size());
    if (device.prepare(h, &header_) != DeviceError::None ||
        device.submit(h, &header_) != DeviceError::None)
      return false;
    EventLoop& loop = threadEventLoop();
    bool late = false;
    const EventLoop::Handle limit =
        loop.startTimer(std::chrono::seconds(10), true, [&late] { late = true; });
    while (listener_.count(DeviceEvent::BufferDone) == 0 && !late) loop.processEvents(true);
    return !late;
  }
  NotificationListener listener_;
  std::vector<uint8_t> samples_ = std::vector<uint8_t>(2205 * 2, 0);  // 0.1 s
  AudioBuffer header_{};
};

constexpr const char* kPlayingDefault =
    "pcm.!default { type null }\n"
    "pcm.quor_plain { type null }\n";

TEST_F(DefaultOutputOnly, AlsaNamesNoDeviceWhileUnlistedAndEveryOneAfterwards) {
  useConfiguration(kPlayingDefault);
  {
    const UnlistedAlsaDevices unlisted;
    EXPECT_FALSE(defined("quor_plain"));
    EXPECT_FALSE(opens("quor_plain"));
    EXPECT_FALSE(opens("default"));
  }
  EXPECT_TRUE(opens("quor_plain"));
  EXPECT_TRUE(opens("default"));
}

// PortAudio's stop has ALSA read its files afresh; what was kept aside must not come back twice
// or be freed twice.
TEST_F(DefaultOutputOnly, AConfigurationReadAfreshMeanwhileStaysWhole) {
  useConfiguration(kPlayingDefault);
  {
    const UnlistedAlsaDevices unlisted;
    snd_config_update_free_global();
    ASSERT_GE(snd_config_update(), 0);
  }
  EXPECT_TRUE(opens("quor_plain"));
  snd_config_t* devices = nullptr;
  ASSERT_GE(snd_config_search(snd_config, "pcm", &devices), 0);
  EXPECT_EQ(snd_config_search(devices, "quor_unlisted", &devices), -ENOENT);
}

TEST_F(DefaultOutputOnly, ListsNothingRefusesNumbersAndOpensTheDefault) {
  useConfiguration(kPlayingDefault);
  PortAudioWaveOut device(PortAudioWaveOut::Devices::DefaultOnly);
  ASSERT_TRUE(device.initialised());
  EXPECT_EQ(device.deviceCount(), 0u);
  DeviceHandle h = 0;
  EXPECT_EQ(device.open(&h, 0, mono16(), listener_.ref()), DeviceError::NoSuchDevice);
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener_.ref()), DeviceError::None);
  EXPECT_EQ(device.close(h), DeviceError::None);
  EXPECT_TRUE(opens("quor_plain")) << "ALSA's configuration is whole again";
}

// Where the default cannot be opened by its name, PortAudio's own choice plays, as it does when
// every device is listed from the start: the first device that plays.
TEST_F(DefaultOutputOnly, ADefaultThatCannotOpenGivesWayToPortAudiosChoice) {
  useConfiguration(
      "pcm.!default { type empty }\n"
      "pcm.quor_plain { type null }\n");
  PortAudioWaveOut device(PortAudioWaveOut::Devices::DefaultOnly);
  DeviceHandle h = 0;
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener_.ref()), DeviceError::None);
  ASSERT_TRUE(handOverOneBuffer(device, h));
  uint64_t played = 0;
  EXPECT_EQ(device.position(h, played), DeviceError::None);
  EXPECT_EQ(played, samples_.size() / 2) << "the buffer came back unplayed";
  EXPECT_EQ(device.submit(h, &header_), DeviceError::None);
  device.reset(h);
  EXPECT_EQ(device.close(h), DeviceError::None);
  ASSERT_EQ(device.deviceCount(), 1u) << "PortAudio started again with every device";
  EXPECT_EQ(device.deviceName(0), "quor_plain");
}

TEST_F(DefaultOutputOnly, NoOutputAtAllIsNoDriver) {
  useConfiguration("pcm.!default { type empty }\n");
  PortAudioWaveOut device(PortAudioWaveOut::Devices::DefaultOnly);
  DeviceHandle h = 0;
  // The open answers at once; the device fails as one that goes away: its buffer comes back
  // unplayed, and the next hand-over says why.
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener_.ref()), DeviceError::None);
  ASSERT_TRUE(handOverOneBuffer(device, h));
  uint64_t played = 0;
  EXPECT_EQ(device.position(h, played), DeviceError::None);
  EXPECT_EQ(played, 0u);
  EXPECT_EQ(device.submit(h, &header_), DeviceError::Unavailable);
}

}  // namespace
}  // namespace quor::audio
