// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <array>
#include <optional>

#include "MonitorTap.h"
#include "NotificationListener.h"
#include "PortAudioWaveOut.h"
#include "SoundServer.h"

namespace quor::audio {
namespace {

using Listener = NotificationListener;

// The real device through the private sound server.
class PortAudioDevice : public quor::testing::NeedsSoundServer {
 protected:
  // Runs the event loop until `done` or the time is up.
  template <typename F>
  static bool waitFor(F done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    return done();
  }
  // The device's position, or none when it has none.
  static std::optional<uint64_t> framesPlayed(OutputDevice& device, DeviceHandle h) {
    uint64_t frames = 0;
    if (device.position(h, frames) != DeviceError::None) return std::nullopt;
    return frames;
  }
  static PcmFormat mono16() {
    PcmFormat f;
    f.sampleRate = 22050;
    return f;
  }

  // A ring of four buffers of a full-scale 1000 Hz square wave, 0.2 s each, handed over.
  struct Tone {
    Tone(PortAudioWaveOut& device, Listener& listener) : device(device) {
      EXPECT_EQ(device.open(&handle, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 11) % 2 != 0 ? 32767 : -32767;
      for (AudioBuffer& h : headers) {
        h.data = reinterpret_cast<uint8_t*>(samples.data());
        h.length = static_cast<uint32_t>(samples.size() * 2);
        EXPECT_EQ(device.prepare(handle, &h), DeviceError::None);
      }
      for (AudioBuffer& h : headers) EXPECT_EQ(device.submit(handle, &h), DeviceError::None);
    }
    PortAudioWaveOut& device;
    DeviceHandle handle = 0;
    std::vector<int16_t> samples = std::vector<int16_t>(4410);
    std::array<AudioBuffer, 4> headers{};
  };
};

TEST_F(PortAudioDevice, ListsOutputDevicesWithShortNames) {
  PortAudioWaveOut device;
  ASSERT_TRUE(device.initialised());
  ASSERT_GE(device.deviceCount(), 1u);
  for (uint32_t i = 0; i < device.deviceCount(); ++i) {
    EXPECT_FALSE(device.deviceName(i).empty());
    EXPECT_LE(device.deviceName(i).size(), 31u);
  }
  DeviceHandle h = 0;
  Listener listener;
  EXPECT_EQ(device.open(&h, device.deviceCount(), mono16(), listener.ref()),
            DeviceError::NoSuchDevice);
}

TEST_F(PortAudioDevice, PlaysBuffersBackInOrderAndClosesAfterThem) {
  PortAudioWaveOut device;
  Listener listener;
  DeviceHandle h = 0;
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  std::vector<uint8_t> a(4410, 0), b(4410, 0);  // 0.1 s each
  AudioBuffer ha{a.data(), 4410}, hb{b.data(), 4410};
  ASSERT_EQ(device.prepare(h, &ha), DeviceError::None);
  ASSERT_EQ(device.prepare(h, &hb), DeviceError::None);
  ASSERT_EQ(device.submit(h, &ha), DeviceError::None);
  ASSERT_EQ(device.submit(h, &hb), DeviceError::None);
  EXPECT_EQ(device.close(h), DeviceError::StillPlaying);
  ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::BufferDone) == 2; }));
  uint64_t frames = 0;
  ASSERT_EQ(device.position(h, frames), DeviceError::None);
  EXPECT_EQ(frames, 4410u);
  ASSERT_EQ(device.close(h), DeviceError::None);
  ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::Closed) == 1; }));
  EXPECT_EQ(listener.messages.front(), DeviceEvent::Opened);
  EXPECT_EQ(device.position(h, frames), DeviceError::NotOpen);
}

// The last buffers come back when they have been copied into the device's own buffer, from
// which they still sound for a while: the close answers at once, and the Close follows when
// the sound has played out.
// The channel count and the sample format reach the sound device: a stereo buffer plays as
// frames of two samples, each of 16 or 24 bits or a float.
TEST_F(PortAudioDevice, PlaysStereoFramesInEverySampleFormat) {
  PortAudioWaveOut device;
  for (const uint16_t bits : {16, 24, 32}) {
    SCOPED_TRACE(bits);
    Listener listener;
    DeviceHandle h = 0;
    const PcmFormat format = pcmFormat(22050, 2, bits);
    ASSERT_EQ(format.frameBytes(), bits / 8u * 2u);
    ASSERT_EQ(device.open(&h, kDefaultOutput, format, listener.ref()), DeviceError::None);
    std::vector<uint8_t> a(2205 * format.frameBytes(), 0);  // 0.1 s
    AudioBuffer ha{a.data(), static_cast<uint32_t>(a.size())};
    ASSERT_EQ(device.prepare(h, &ha), DeviceError::None);
    ASSERT_EQ(device.submit(h, &ha), DeviceError::None);
    ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::BufferDone) == 1; }));
    EXPECT_EQ(framesPlayed(device, h), 2205u);
    ASSERT_EQ(device.close(h), DeviceError::None);
    ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::Closed) == 1; }));
  }
}

TEST_F(PortAudioDevice, ACloseLeavesTheLastBuffersToPlayOutAndReportsItsEndAfterThem) {
  PortAudioWaveOut device;
  Listener listener;
  Tone tone(device, listener);
  ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::BufferDone) == 4; }));
  ASSERT_EQ(device.close(tone.handle), DeviceError::None);
  device.deliverPending();
  EXPECT_EQ(listener.count(DeviceEvent::Closed), 0) << "the close waited for the sound";
  ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::Closed) == 1; }));
}

// The stream starts with the tone's buffers already there, so the tone does not sound behind
// a device buffer of silence (which put it 80 ms and more late). Noise only delays a sound,
// so the best of three starts counts.
TEST_F(PortAudioDevice, TheFirstBufferSoundsRightAfterTheStart) {
  quor::testing::MonitorTap tap;
  ASSERT_TRUE(tap.waitUntilListening(10)) << "parec does not record the sink";
  PortAudioWaveOut device;
  double best = 1e9;
  for (int attempt = 0; attempt < 3; ++attempt) {
    Listener listener;
    const double begun = quor::testing::steadySeconds();
    Tone tone(device, listener);
    ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::BufferDone) == 4; }));
    device.reset(tone.handle);
    device.close(tone.handle);
    ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::Closed) == 1; }));
    waitFor([] { return false; }, 300);  // the monitor catches up
    best = std::min(best, tap.firstSoundAfter(begun).value_or(1e9));
  }
  EXPECT_LT(best, 0.05);
}

TEST_F(PortAudioDevice, APausedDeviceKeepsItsBuffersUntilAReset) {
  PortAudioWaveOut device;
  Listener listener;
  DeviceHandle h = 0;
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  ASSERT_EQ(device.pause(h), DeviceError::None);
  std::vector<uint8_t> a(4410, 0);
  AudioBuffer ha{a.data(), 4410};
  ASSERT_EQ(device.prepare(h, &ha), DeviceError::None);
  ASSERT_EQ(device.submit(h, &ha), DeviceError::None);
  waitFor([] { return false; }, 300);
  EXPECT_EQ(listener.count(DeviceEvent::BufferDone), 0);
  EXPECT_EQ(device.outstanding(h), 1);
  ASSERT_EQ(device.reset(h), DeviceError::None);
  EXPECT_EQ(device.outstanding(h), 0);
  ASSERT_EQ(device.close(h), DeviceError::None);
  ASSERT_TRUE(waitFor([&] { return listener.count(DeviceEvent::Closed) == 1; }));
  EXPECT_EQ(listener.count(DeviceEvent::BufferDone), 1);
}

}  // namespace
}  // namespace quor::audio
