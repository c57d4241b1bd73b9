// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "FileWaveOut.h"
#include "NotificationListener.h"
#include "QueuedWaveOut.h"
#include "SimulatedWaveOut.h"

namespace quor::audio {
namespace {

using Listener = NotificationListener;

// Owns the bytes and an AudioBuffer header that points into them. A copy's header would still
// point at the original's bytes. A move keeps the vector's storage, but the header's own address
// changes, so a Buffer must stay in place once its header is handed to a device.
struct Buffer {
  explicit Buffer(uint32_t bytes, uint8_t value = 0) : data(bytes, value) {
    header.data = data.data();
    header.length = bytes;
  }
  std::vector<uint8_t> data;
  AudioBuffer header;
};

// Only the rate is set; the rest keeps PcmFormat's defaults, which these tests count at two bytes
// a frame (400 bytes are 200 frames).
PcmFormat mono16(uint32_t rate = 22050) {
  PcmFormat f;
  f.sampleRate = rate;
  return f;
}

// Notifications are never delivered inside a device call; they wait until the thread's event loop
// runs, and three rounds let the queued ones through.
void pump() {
  for (int i = 0; i < 3; ++i) threadEventLoop().processEvents(false);
}

TEST(WaveOutRules, NotificationsComeLaterInTheOrderRaised) {
  SimulatedWaveOut device;
  Listener listener;
  DeviceHandle h = 0;
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  Buffer a(8), b(8);
  ASSERT_EQ(device.prepare(h, &a.header), DeviceError::None);
  ASSERT_EQ(device.prepare(h, &b.header), DeviceError::None);
  ASSERT_EQ(device.submit(h, &a.header), DeviceError::None);
  ASSERT_EQ(device.submit(h, &b.header), DeviceError::None);
  EXPECT_TRUE(listener.messages.empty());
  // Close and unprepare are refused while any buffer is still out with the device.
  EXPECT_EQ(device.close(h), DeviceError::StillPlaying);  // buffers are out
  EXPECT_EQ(device.unprepare(h, &a.header), DeviceError::StillPlaying);
  // Four frames at two bytes each play all 8 bytes of a; the reset then hands back b unplayed, and
  // each still gets its own BufferDone.
  device.advance(4);
  EXPECT_EQ(device.reset(h), DeviceError::None);
  EXPECT_EQ(device.close(h), DeviceError::None);
  EXPECT_TRUE(listener.messages.empty());
  pump();
  // Opened first, then each buffer in the order it was submitted, then Closed; headers is indexed
  // like messages, so entry 0 belongs to Opened.
  EXPECT_EQ(listener.messages,
            (std::vector<DeviceEvent>{DeviceEvent::Opened, DeviceEvent::BufferDone,
                                      DeviceEvent::BufferDone, DeviceEvent::Closed}));
  EXPECT_EQ(listener.headers[1], &a.header);
  EXPECT_EQ(listener.headers[2], &b.header);
  // The returned buffer is marked done and no longer queued.
  EXPECT_EQ(a.header.flags & (kBufferDone | kBufferQueued), kBufferDone);
}

// A device whose own thread gives each submitted buffer back, as fast as it can, while the
// owner delivers what came back before: every notification still reaches the owner, in order.
class ThreadedDevice : public QueuedWaveOut {
 public:
  // ending_ is set under the lock so the worker cannot miss it between its check and its wait; the
  // notify wakes a waiting worker, and the join ends the thread before any member it uses is
  // destroyed.
  ~ThreadedDevice() override {
    {
      const std::lock_guard lock(mutex_);
      ending_ = true;
    }
    wakeWorker_.notify_one();
    worker_.join();
  }
  uint32_t deviceCount() const override { return 1; }
  std::string deviceName(uint32_t) const override { return "threaded"; }

 protected:
  // Every open succeeds with a fresh stream; the error argument is never set.
  std::unique_ptr<Stream> openStream(uint32_t, const PcmFormat&, DeviceError&) override {
    return std::make_unique<Stream>();
  }
  // The buffer is queued under the lock, and the worker is woken after the lock is released.
  DeviceError accept(Stream& stream, AudioBuffer* buffer) override {
    {
      const std::lock_guard lock(mutex_);
      queue_.emplace_back(&stream, buffer);
    }
    wakeWorker_.notify_one();
    return DeviceError::None;
  }
  // These report nothing played and no buffer queued; the only device behaviour tested here is the
  // worker handing back buffers.
  void setHalted(Stream&, bool) override {}
  void returnAll(Stream&) override {}
  bool closeStream(Stream&) override { return true; }
  uint64_t framesPlayed(const Stream&) const override { return 0; }
  bool queued(const Stream&, const AudioBuffer*) const override { return false; }

 private:
  // After each wake the loop checks ending_ and the queue again, so spurious wakes are harmless.
  // The lock is dropped around bufferDone, so accept can queue more buffers while a notification
  // is raised.
  void work() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
      if (queue_.empty()) {
        wakeWorker_.wait(lock);
        continue;
      }
      // The entry is copied out before the pop, and is used after the lock is released.
      const auto [stream, buffer] = queue_.front();
      queue_.pop_front();
      lock.unlock();
      bufferDone(*stream, buffer);
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wakeWorker_;
  std::deque<std::pair<Stream*, AudioBuffer*>> queue_;
  bool ending_ = false;
  // Declared last so the thread starts only after the mutex, condition variable, queue and flag
  // have been constructed.
  std::thread worker_{[this] { work(); }};
};

TEST(WaveOutRules, BuffersGivenBackFromAnotherThreadAreAllDeliveredInOrder) {
  ThreadedDevice device;
  Listener listener;
  DeviceHandle h = 0;
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  // A ring of four, refilled from each notification as a host does, for many rounds.
  std::vector<Buffer> ring;
  // The ring is complete before any header is prepared, so later growth of the vector cannot move
  // a header the device holds.
  for (int i = 0; i < 4; ++i) ring.emplace_back(8);
  for (Buffer& b : ring) ASSERT_EQ(device.prepare(h, &b.header), DeviceError::None);
  constexpr int kSubmits = 20000;
  int submitted = 0;
  for (Buffer& b : ring) {
    ASSERT_EQ(device.submit(h, &b.header), DeviceError::None);
    ++submitted;
  }
  // A lost notification makes the test fail after 20 s rather than hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Starts at 1 because headers[0] belongs to the Opened notification.
  size_t seen = 1;  // Opened
  while (listener.count(DeviceEvent::BufferDone) < kSubmits &&
         std::chrono::steady_clock::now() < deadline) {
    threadEventLoop().processEvents(false);
    for (; seen < listener.headers.size(); ++seen) {
      // Once all 20000 submits are made, seen still advances past the new headers without
      // resubmitting them.
      if (submitted == kSubmits) continue;
      ASSERT_EQ(device.submit(h, listener.headers[seen]), DeviceError::None);
      ++submitted;
    }
  }
  ASSERT_EQ(listener.count(DeviceEvent::BufferDone), kSubmits);  // none waits on a lost wake
  // Notification i carries ring[(i-1) % 4]; for example, notification 5 carries ring[0] again.
  for (size_t i = 1; i < listener.headers.size(); ++i)
    ASSERT_EQ(listener.headers[i], &ring[(i - 1) % ring.size()].header) << "notification " << i;
  ASSERT_EQ(device.close(h), DeviceError::None);
  pump();
  EXPECT_EQ(listener.messages.back(), DeviceEvent::Closed);
}

TEST(WaveOutRules, AClosedHandleRefusesEverythingWithoutEffect) {
  SimulatedWaveOut device;
  Listener listener;
  DeviceHandle h = 0;
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  ASSERT_EQ(device.close(h), DeviceError::None);
  Buffer a(8);
  uint64_t samples = 7;
  // The initializer list makes every call before the loop checks any result.
  for (DeviceError r : {device.prepare(h, &a.header), device.submit(h, &a.header), device.pause(h),
                        device.resume(h), device.reset(h), device.unprepare(h, &a.header),
                        device.close(h), device.position(h, samples)})
    EXPECT_EQ(r, DeviceError::NotOpen);
  // The refused position leaves its output untouched, and the refused prepare leaves the header's
  // flags at zero.
  EXPECT_EQ(samples, 7u);
  EXPECT_EQ(a.header.flags, 0u);
  pump();
  EXPECT_EQ(listener.messages,
            (std::vector<DeviceEvent>{DeviceEvent::Opened, DeviceEvent::Closed}));
}

TEST(WaveOutRules, AnUnpreparedBufferOrABadFormatIsRefused) {
  SimulatedWaveOut device;
  Listener listener;
  DeviceHandle h = 0;
  PcmFormat bad = mono16();
  bad.channels = 3;
  // Three channels are refused at open, before any handle is given out.
  EXPECT_EQ(device.open(&h, kDefaultOutput, bad, listener.ref()), DeviceError::BadFormat);
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  Buffer a(8);
  EXPECT_EQ(device.submit(h, &a.header), DeviceError::NotPrepared);
  ASSERT_EQ(device.prepare(h, &a.header), DeviceError::None);
  ASSERT_EQ(device.submit(h, &a.header), DeviceError::None);
  // The second submit is refused because the buffer is still queued from the first.
  EXPECT_EQ(device.submit(h, &a.header), DeviceError::StillPlaying);  // already queued
  device.reset(h);
  device.close(h);
  pump();
}

// A device's threads never wait for the owner to take its notifications: a queue without room
// for the notification of one more buffer refuses the buffer, and what it accepted all comes
// back, in order, once the owner gets to it.
TEST(WaveOutRules, ABufferBeyondTheNotificationQueueIsRefusedAndNothingWaits) {
  SimulatedWaveOut device;
  Listener listener;
  DeviceHandle h = 0;
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  // Two bytes are one frame, so each advance(1) plays the whole buffer.
  Buffer a(2);
  ASSERT_EQ(device.prepare(h, &a.header), DeviceError::None);
  int accepted = 0;
  DeviceError refusal = DeviceError::None;
  // At most kNotificationSlots + 1 rounds, so the loop ends even if no submit is ever refused.
  while (accepted <= QueuedWaveOut::kNotificationSlots) {
    refusal = device.submit(h, &a.header);
    if (refusal != DeviceError::None) break;
    ++accepted;
    device.advance(1);  // played: its notification waits in the queue
  }
  EXPECT_EQ(refusal, DeviceError::NoMemory);
  // Two places stay for the device's Opened and Closed.
  EXPECT_EQ(accepted, QueuedWaveOut::kNotificationSlots - 2);
  pump();
  // Once the owner has drained the queue, every accepted buffer's notification has arrived, and
  // there is room to submit again.
  EXPECT_EQ(listener.count(DeviceEvent::BufferDone), accepted);
  EXPECT_EQ(device.submit(h, &a.header), DeviceError::None);
  EXPECT_EQ(device.reset(h), DeviceError::None);
  EXPECT_EQ(device.close(h), DeviceError::None);
  pump();
  EXPECT_EQ(listener.count(DeviceEvent::BufferDone), accepted + 1);
  EXPECT_EQ(listener.messages.back(), DeviceEvent::Closed);
}

// Float samples play as every other format does, four bytes a sample; a format no device takes
// is refused with a text that says so.
TEST(WaveOutRules, FloatSamplesPlayAndAFormatNoDeviceTakesIsRefusedWithAClearText) {
  SimulatedWaveOut device;
  Listener listener;
  DeviceHandle h = 0;
  PcmFormat floats = mono16();
  floats.sampleFormat = SampleFormat::Float32;
  floats.bitsPerSample = 32;
  // Float32 at 32 bits makes four-byte frames, so the 400-byte buffer holds 100 frames, and
  // playing 100 frames reports position 100.
  ASSERT_EQ(device.open(&h, kDefaultOutput, floats, listener.ref()), DeviceError::None);
  Buffer a(400);
  ASSERT_EQ(device.prepare(h, &a.header), DeviceError::None);
  ASSERT_EQ(device.submit(h, &a.header), DeviceError::None);
  device.advance(100);
  uint64_t frames = 0;
  ASSERT_EQ(device.position(h, frames), DeviceError::None);
  EXPECT_EQ(frames, 100u);
  device.reset(h);
  ASSERT_EQ(device.close(h), DeviceError::None);
  pump();

  PcmFormat threeChannels = floats;
  threeChannels.channels = 3;
  EXPECT_EQ(device.open(&h, kDefaultOutput, threeChannels, listener.ref()),
            DeviceError::BadFormat);
  EXPECT_EQ(device.errorText(DeviceError::BadFormat),
            "The sound device does not support this sample format.");
  // The refused three-channel open does not count as an open.
  EXPECT_EQ(device.openCount(), 1);
}

class FileDevice : public ::testing::Test {
 protected:
  // The members depend on each other in declaration order: the path comes from dir, and the device
  // from the path.
  QTemporaryDir dir;
  std::string path = dir.filePath("out.wav").toStdString();
  FileWaveOut device{path};
  Listener listener;
  DeviceHandle h = 0;

  void writeBuffer(Buffer& b) {
    ASSERT_EQ(device.prepare(h, &b.header), DeviceError::None);
    ASSERT_EQ(device.submit(h, &b.header), DeviceError::None);
  }
  // Returns -1 while no readable file exists yet; otherwise the frame count from the file's
  // header.
  sf_count_t framesInFile() const {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) return -1;
    sf_close(f);
    return info.frames;
  }
};

TEST_F(FileDevice, WritesEveryBufferAndCommitsOnlyAfterTheClose) {
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  Buffer a(400, 1), b(200, 2);
  writeBuffer(a);
  writeBuffer(b);
  uint64_t frames = 0;
  ASSERT_EQ(device.position(h, frames), DeviceError::None);
  // Two bytes a frame make 400 + 200 bytes into 300 frames.
  EXPECT_EQ(frames, 300u);
  std::string error;
  EXPECT_FALSE(device.commit(error));  // still open
  pump();
  EXPECT_EQ(device.outstanding(h), 0);
  ASSERT_EQ(device.close(h), DeviceError::None);
  ASSERT_TRUE(device.commit(error)) << error;
  EXPECT_EQ(framesInFile(), 300);
  pump();
  // Opened, one BufferDone for each of the two buffers, and Closed.
  EXPECT_EQ(listener.messages.size(), 4u);
}

TEST_F(FileDevice, APausedDeviceHoldsBuffersUntilRestartOrReset) {
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  device.pause(h);
  Buffer a(400), b(400);
  // While paused, the buffer is held, not written, so close is refused until resume writes it.
  writeBuffer(a);
  EXPECT_EQ(device.outstanding(h), 1);
  EXPECT_EQ(device.close(h), DeviceError::StillPlaying);
  device.resume(h);
  EXPECT_EQ(device.outstanding(h), 0);
  device.pause(h);
  writeBuffer(b);
  // b is handed back without being written, so only a's 400 bytes, which are 200 frames, reach the
  // file.
  device.reset(h);  // returned, not written
  uint64_t frames = 0;
  device.position(h, frames);
  EXPECT_EQ(frames, 200u);
  ASSERT_EQ(device.close(h), DeviceError::None);
  std::string error;
  ASSERT_TRUE(device.commit(error));
  EXPECT_EQ(framesInFile(), 200);
  pump();
}

// Buffers small and large, and silence between two devices of one file, each byte where it was
// handed over: what the device gathers into larger writes comes out whole and in order.
TEST_F(FileDevice, EveryByteHandedOverReachesTheFileInOrder) {
  std::string error;
  // The file's format is fixed before any device opens, so both devices below append to one file.
  ASSERT_TRUE(device.beginFile(mono16(), error)) << error;
  std::vector<uint8_t> expected;
  std::vector<Buffer> buffers;
  const auto handOver = [&](std::initializer_list<uint32_t> sizes) {
    buffers.clear();
    // The reserve keeps each Buffer at one address while the device holds its header.
    buffers.reserve(sizes.size());
    for (uint32_t bytes : sizes) {
      buffers.emplace_back(bytes);
      Buffer& b = buffers.back();
      for (uint32_t i = 0; i < bytes; ++i)
        b.data[i] = static_cast<uint8_t>(1 + (expected.size() + i) % 251);
      expected.insert(expected.end(), b.data.begin(), b.data.end());
    }
    ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
    for (Buffer& b : buffers) writeBuffer(b);
    pump();
    ASSERT_EQ(device.close(h), DeviceError::None);
  };
  handOver({4096, 200000, 70000, 2});
  ASSERT_TRUE(device.appendSilence(30000, error)) << error;
  // 30000 frames of silence are 60000 zero bytes at two bytes a frame.
  expected.insert(expected.end(), 60000, 0);
  handOver({600000, 16384, 1000});
  ASSERT_TRUE(device.commit(error)) << error;
  pump();

  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  // The read asks for two bytes more than expected, so any extra data in the file shows up as a
  // size mismatch.
  std::vector<uint8_t> bytes(expected.size() + 2);
  bytes.resize(
      static_cast<size_t>(sf_read_raw(f, bytes.data(), static_cast<sf_count_t>(bytes.size()))));
  sf_close(f);
  ASSERT_EQ(bytes.size(), expected.size());
  EXPECT_TRUE(bytes == expected);
}

TEST_F(FileDevice, AFrameLimitCutsTheFileExactly) {
  // The two buffers offer 800 bytes, which are 400 frames; the file keeps exactly the first 250.
  device.setFrameLimit(250);
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  Buffer a(400), b(400);
  writeBuffer(a);
  writeBuffer(b);
  ASSERT_EQ(device.close(h), DeviceError::None);
  std::string error;
  ASSERT_TRUE(device.commit(error));
  EXPECT_EQ(framesInFile(), 250);
  pump();
}

// A file holds what its devices play: one that no device could open, or a device whose frames
// are not the file's, would leave a file unlike the samples handed over.
TEST_F(FileDevice, AFileAndItsDevicesAreOfFormatsThatDevicesPlay) {
  std::string error;
  PcmFormat threeChannels = mono16();
  threeChannels.channels = 3;
  // beginFile refuses both three channels and 12-bit samples, and the three-channel refusal gives
  // a text.
  EXPECT_FALSE(device.beginFile(threeChannels, error));
  EXPECT_FALSE(error.empty());
  PcmFormat twelveBits = mono16();
  twelveBits.sampleFormat = SampleFormat::Unsigned8;
  twelveBits.bitsPerSample = 12;
  EXPECT_FALSE(device.beginFile(twelveBits, error));

  ASSERT_TRUE(device.beginFile(mono16(), error)) << error;
  PcmFormat wideFrames = mono16();
  wideFrames.sampleFormat = SampleFormat::Signed24;
  // Once the file is 16-bit mono, a device with 24-bit frames is refused, since its frames would
  // not match the file's.
  EXPECT_EQ(device.open(&h, kDefaultOutput, wideFrames, listener.ref()), DeviceError::BadFormat);
  ASSERT_EQ(device.open(&h, kDefaultOutput, mono16(), listener.ref()), DeviceError::None);
  Buffer a(400);
  writeBuffer(a);
  ASSERT_EQ(device.close(h), DeviceError::None);
  ASSERT_TRUE(device.commit(error)) << error;
  EXPECT_EQ(framesInFile(), 200);
  pump();
}

// The channel count travels with the format to the file: a stereo device writes a stereo file
// whose frames hold two samples.
TEST_F(FileDevice, AStereoDeviceWritesAStereoFile) {
  // 44100 samples/s, two channels of 16 bits make four-byte frames, so 400 bytes are 100 frames.
  ASSERT_EQ(device.open(&h, kDefaultOutput, pcmFormat(44100, 2, 16), listener.ref()),
            DeviceError::None);
  Buffer a(400, 1);
  writeBuffer(a);
  ASSERT_EQ(device.close(h), DeviceError::None);
  std::string error;
  ASSERT_TRUE(device.commit(error)) << error;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.frames, 100);
  pump();
}

}  // namespace
}  // namespace quor::audio
