// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include "AudioOutFixture.h"

namespace quor::audio::testing {
namespace {

using AudioOutProperties = AudioOutFixture;

// Defaults before any setter runs; the fixture's constructor only sets handlers, so the bare
// component built on the same device shows that none of the three events is set by default.
TEST_F(AudioOutProperties, StartsWithTheDocumentedValues) {
  EXPECT_EQ(out->BufferSize(), 8192);
  EXPECT_EQ(out->NumBuffers(), 4);
  EXPECT_EQ(out->FrameRate(), 22050);
  EXPECT_FALSE(out->Stereo());
  EXPECT_EQ(out->Quantization(), 16);
  EXPECT_EQ(out->WaveDevice(), 0xFFFFFFFFu);
  EXPECT_FALSE(out->Paused());
  EXPECT_FALSE(out->Active);
  EXPECT_EQ(out->ErrorMessage, "");
  TAudioOut bare(device);
  EXPECT_FALSE(bare.OnStart() || bare.OnStop() || bare.OnFillBuffer());
}

// A size below the floor is raised to 512, and a size that is not a whole number of frames is cut
// down when read back. The requested value stays stored: 4097 reads as 4096 at two bytes a frame,
// whole again at 8 bit.
TEST_F(AudioOutProperties, BufferSizeHasAFloorAndIsCutToWholeFrames) {
  out->SetBufferSize(100);
  EXPECT_EQ(out->BufferSize(), 512);
  out->SetBufferSize(4097);
  EXPECT_EQ(out->BufferSize(), 4096);  // 16-bit mono: two bytes a frame
  out->SetQuantization(8);
  EXPECT_EQ(out->BufferSize(), 4097);
  out->SetQuantization(16);
  out->SetStereo(true);
  // 16-bit stereo is four bytes a frame, so 4097 and 4098 both cut to 4096.
  EXPECT_EQ(out->BufferSize(), 4096);  // four bytes a frame
  out->SetBufferSize(4098);
  EXPECT_EQ(out->BufferSize(), 4096);
}

// The format may change after the buffers were allocated, in any order: every fill is offered
// the effective size, and that size always fits the buffer (AddressSanitizer builds catch a
// byte written past its end: QUOR_ASAN).
TEST_F(AudioOutProperties, NoOrderOfPropertyWritesLetsTheFillOverrunABuffer) {
  // effectiveSize is the size Start must offer each fill, and buffers is how many fills Start must
  // make.
  struct Order {
    const char* name;
    std::function<void(TAudioOut&)> writes;
    int32_t effectiveSize;
    int buffers;
  };
  const std::vector<Order> orders = {
      {"8 bit after 16-bit BufferSize 4097",
       [](TAudioOut& o) {
         o.SetBufferSize(4097);
         o.SetQuantization(8);
       },
       4097, 4},
      {"mono after stereo BufferSize 4098",
       [](TAudioOut& o) {
         o.SetStereo(true);
         o.SetBufferSize(4098);
         o.SetStereo(false);
       },
       4098, 4},
      {"24 bit after 8-bit BufferSize 4099",
       [](TAudioOut& o) {
         // At 24-bit mono a frame is three bytes, so 4099 is cut to 1366 frames, 4098 bytes.
         o.SetQuantization(8);
         o.SetBufferSize(4099);
         o.SetQuantization(24);
       },
       4098, 4},
      {"four buffers after BufferSize for two",
       [](TAudioOut& o) {
         // The buffers were sized while the ring had two; all four must still take 4096.
         o.SetNumBuffers(2);
         o.SetBufferSize(4096);
         o.SetNumBuffers(4);
       },
       4096, 4},
  };
  std::vector<int32_t> offered;
  out->SetOnFillBuffer([&](uint8_t* buffer, int32_t& size) {
    offered.push_back(size);
    std::fill(buffer, buffer + size, uint8_t{0x80});
    return true;
  });
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    // The previous order's writes stay in effect, so each round begins from 16-bit mono on four
    // buffers.
    out->SetNumBuffers(4);
    out->SetStereo(false);
    out->SetQuantization(16);
    order.writes(*out);
    // Cleared after the writes so only the fills made by Start are counted.
    offered.clear();
    ASSERT_TRUE(out->Start()) << out->ErrorMessage;
    EXPECT_EQ(out->BufferSize(), order.effectiveSize);
    EXPECT_EQ(offered,
              std::vector<int32_t>(static_cast<size_t>(order.buffers), order.effectiveSize));
    // Playing and stopping closes the device so the next round's Start is not refused as already
    // open.
    pump();
    play(8192);
    out->StopAtOnce();
    pump();
  }
}

// NumBuffers stays within 2 to 4 and Quantization within 8 to 24.
TEST_F(AudioOutProperties, NumBuffersAndQuantizationAreClamped) {
  out->SetNumBuffers(1);
  EXPECT_EQ(out->NumBuffers(), 2);
  out->SetNumBuffers(5);
  EXPECT_EQ(out->NumBuffers(), 4);
  out->SetQuantization(4);
  EXPECT_EQ(out->Quantization(), 8);
  out->SetQuantization(32);
  EXPECT_EQ(out->Quantization(), 24);
  // Float is asked for as such, and integer bits take over again from it.
  out->SetFloatSamples(true);
  EXPECT_EQ(out->Quantization(), 32);
  out->SetQuantization(16);
  EXPECT_EQ(out->Quantization(), 16);
  EXPECT_FALSE(out->FloatSamples());
}

// The format reaches the device as it was set: block align from the whole bytes per sample.
TEST_F(AudioOutProperties, TheDeviceGetsTheFormatOfTheSettings) {
  useNumberingFill();
  out->SetFrameRate(48000);
  out->SetQuantization(12);
  out->SetBufferSize(4096);
  ASSERT_TRUE(out->Start());
  // 12 bits take one whole byte a sample, so 48000 frames a second are 48000 bytes.
  EXPECT_EQ(device.lastFormat().frameBytes(), 1);
  EXPECT_EQ(device.lastFormat().bytesPerSecond(), 48000u);
  EXPECT_EQ(device.lastFormat().bitsPerSample, 12);
  out->StopAtOnce();
  pump();

  out->SetQuantization(16);
  out->SetStereo(true);
  out->SetFrameRate(96000);
  out->SetBufferSize(4096);
  ASSERT_TRUE(out->Start());
  EXPECT_EQ(device.lastFormat().channels, 2);
  EXPECT_EQ(device.lastFormat().frameBytes(), 4);
  // Two channels of 16 bits are four bytes a frame: 96000 × 4 = 384000.
  EXPECT_EQ(device.lastFormat().bytesPerSecond(), 384000u);
  // WaveDevice was never set, so the default output is opened.
  EXPECT_EQ(device.lastOpenedDevice(), kDefaultOutput);
  out->StopAtOnce();
  pump();
}

TEST_F(AudioOutProperties, ElapsedTimeCountsPlayedFramesOnlyWhileActive) {
  configure(4, 8192);
  useNumberingFill();
  EXPECT_EQ(out->ElapsedTime(), 0.0);
  ASSERT_TRUE(out->Start());
  pump();
  play(11025);
  // 11025 frames at 22050 frames a second are half a second.
  EXPECT_DOUBLE_EQ(out->ElapsedTime(), 0.5);
  out->StopAtOnce();
  // Read after the stop, before any pump, it is already back to zero.
  EXPECT_EQ(out->ElapsedTime(), 0.0);
  pump();
}

}  // namespace
}  // namespace quor::audio::testing
