// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <optional>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "CaptureAnalysis.h"
#include "SoundServer.h"

namespace quor::testing {
namespace {

// quorgen plays through PortAudio into the private null sink while parec records its monitor;
// the recording is what a listener would have heard.
class RealSound : public NeedsSoundServer {
 protected:

  // Plays `arguments` and answers the recording.
  Recording playAndRecord(const QStringList& arguments, QuorgenResult& result) {
    record(arguments, result, 1);
    const auto recording = readRecording(capturePath());
    EXPECT_TRUE(recording.has_value()) << "no capture";
    return recording.value_or(Recording{});
  }

  std::string capturePath() const { return directory.filePath("capture.wav").toStdString(); }

  // Plays `arguments` while the sink's monitor is recorded with `channels` channels.
  void record(const QStringList& arguments, QuorgenResult& result, int channels) {
    const std::string path = capturePath();
    const auto env = QProcessEnvironment::systemEnvironment();
    {
      MonitorCapture capture(path, env, channels);
      EXPECT_TRUE(capture.started()) << "parec did not start";
      result = runQuorgen(QStringList{"play"} + arguments, env, 20000);
      QThread::msleep(200);  // the sink hands its last block to the monitor
    }
  }

  // Plays `arguments` to its end and answers the recording; a failed run fails the test.
  Recording playToTheEnd(const QStringList& arguments) {
    QuorgenResult result;
    Recording recording = playAndRecord(arguments, result);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return recording;
  }

  struct Heard {
    double seconds = 0, frequency = 0, level = 0;
  };
  // The tone's length, and frequency and level over its middle.
  static Heard analyse(const Recording& recording) {
    Heard heard;
    const auto span = findTone(recording);
    if (!span) return heard;
    heard.seconds = span->seconds(recording.rate);
    const size_t margin = (span->last - span->first) / 10;
    heard.frequency = zeroCrossingFrequency(recording, span->first + margin, span->last - margin);
    heard.level = sineLevelDbfs(recording, span->first + margin, span->last - margin);
    return heard;
  }

  QTemporaryDir directory;
  // The analysis finds a tone's edges to 5 ms; the rest is for a busy machine.
  static constexpr double kLengthTolerance = 0.05;
};

TEST_F(RealSound, A1000HzToneAtLevel100IsHeardAtFullScale) {
  const Recording recording = playToTheEnd({"--freq", "1000", "--level", "100", "--loop", "1.5"});
  const Heard heard = analyse(recording);
  EXPECT_NEAR(heard.frequency, 1000.0, 10.0);
  EXPECT_NEAR(heard.level, 0.0, 0.5);
}

// The sink has two channels: a mono stream is heard on both, a stream of two on its own sides.
// At the sink's own rate nothing is resampled, so the beat is exact.
TEST_F(RealSound, EachChannelOfTheStreamReachesItsOwnSideOfTheSink) {
  struct Case {
    const char* mode;
    bool left, right;
  };
  for (const Case& c :
       {Case{"mono", true, true}, Case{"left", true, false}, Case{"right", false, true},
        Case{"inverted", true, true}, Case{"binaural", true, true}}) {
    SCOPED_TRACE(c.mode);
    QuorgenResult result;
    record({"--freq", "200", "--loop", "1.5", "--bandwidth", "24000", "--channels", c.mode}, result,
           2);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    const auto left = readRecording(capturePath(), 0);
    const auto right = readRecording(capturePath(), 1);
    ASSERT_TRUE(left && right);
    const auto span = findTone(c.left ? *left : *right);
    ASSERT_TRUE(span.has_value());
    const size_t from = span->first + 4800, to = span->last - 4800;
    ASSERT_LT(from, to);
    for (const auto& [side, sounds] : {std::pair{&*left, c.left}, std::pair{&*right, c.right}}) {
      const double level = sineLevelDbfs(*side, from, to);
      if (sounds) {
        EXPECT_NEAR(level, 0.0, 1.0);
      } else {
        EXPECT_LT(level, -60.0);
      }
    }
    if (std::string(c.mode) == "inverted") {
      // The two channels, added up, cancel.
      EXPECT_LT(sineLevelDbfs(*readRecording(capturePath()), from, to), -60.0);
    }
    if (std::string(c.mode) == "binaural") {
      EXPECT_NEAR(zeroCrossingFrequency(*right, from, to) - zeroCrossingFrequency(*left, from, to),
                  4.0, 0.2);
    }
  }
}

TEST_F(RealSound, A440HzToneAtLevel80IsHeardTwentyDecibelsDown) {
  const Recording recording =
      playToTheEnd({"--freq", "440", "--level", "80", "--loop", "1.5", "--bandwidth", "22050"});
  const Heard heard = analyse(recording);
  EXPECT_NEAR(heard.frequency, 440.0, 4.4);
  EXPECT_NEAR(heard.level, -20.0, 0.5);
}

// Pink noise at the sink's own rate reaches it as quorgen renders it, to the server's rounding.
TEST_F(RealSound, PinkNoiseIsHeardAsTheRenderWritesIt) {
  const QStringList tone{"--waveform", "pink", "--loop", "1.5", "--bandwidth", "24000"};
  const Recording heard = playToTheEnd(tone);
  const std::string file = directory.filePath("pink.wav").toStdString();
  const QuorgenResult rendered =
      runQuorgen(QStringList{"render"} + tone + QStringList{"-o", QString::fromStdString(file)},
                 QProcessEnvironment::systemEnvironment(), 20000);
  ASSERT_EQ(rendered.exitCode, 0) << rendered.standardError;
  const auto written = readRecording(file);
  ASSERT_TRUE(written.has_value());
  ASSERT_EQ(written->samples.size(), 72000u);
  const auto sample = [](double x) { return std::lround(x * 32768.0); };
  // Where 64 samples from the middle of the noise lie in the capture (its start may be cut).
  constexpr size_t kKey = 64;
  const size_t key = written->samples.size() / 2;
  std::optional<size_t> at;
  for (size_t c = 0; !at && c + kKey <= heard.samples.size(); ++c) {
    size_t i = 0;
    while (i < kKey &&
           std::abs(sample(heard.samples[c + i]) - sample(written->samples[key + i])) <= 2)
      ++i;
    if (i == kKey) at = c;
  }
  ASSERT_TRUE(at.has_value()) << "the noise is not in the capture";
  const ptrdiff_t offset = static_cast<ptrdiff_t>(*at) - static_cast<ptrdiff_t>(key);
  // The sound server mixes in float, which may move a sample by one step.
  size_t same = 0, compared = 0;
  long worst = 0;
  // Over the middle half: the edges of a stream may be cut short or eased in by the server.
  for (size_t i = written->samples.size() / 4; i < written->samples.size() * 3 / 4; ++i) {
    const ptrdiff_t c = static_cast<ptrdiff_t>(i) + offset;
    if (c < 0 || static_cast<size_t>(c) >= heard.samples.size()) continue;
    const long difference = std::abs(sample(heard.samples[c]) - sample(written->samples[i]));
    worst = std::max(worst, difference);
    same += difference == 0;
    ++compared;
  }
  EXPECT_LE(worst, 1) << "offset " << offset;
  EXPECT_GT(same, compared * 9 / 10);
  EXPECT_GT(compared, written->samples.size() / 3);
}

// The device opens in 24-bit and in float samples, and the sink hears what a 16-bit tone
// gives: the frequency and the level, 20 dB down at level 80.
TEST_F(RealSound, TwentyFourBitAndFloatTonesAreHeardAtTheirFrequencyAndLevel) {
  for (const QStringList& resolution : {QStringList{"--bits", "24"}, QStringList{"--float"}}) {
    SCOPED_TRACE(resolution.join(' ').toStdString());
    const Recording recording = playToTheEnd(
        QStringList{"--freq", "440", "--level", "80", "--loop", "1.5", "--bandwidth", "24000"} +
        resolution);
    const Heard heard = analyse(recording);
    EXPECT_NEAR(heard.seconds, 1.5, kLengthTolerance);
    EXPECT_NEAR(heard.frequency, 440.0, 4.4);
    EXPECT_NEAR(heard.level, -20.0, 0.5);
  }
}

// A 3 s period at 22050 samples/s in 2048-sample buffers: the ring plays 32 whole buffers,
// 65536 samples, and then the tone ends by itself, its first and last buffers heard whole.
TEST_F(RealSound, ANonLoopingToneLastsItsPeriodAndEnds) {
  const Recording recording =
      playToTheEnd({"--period", "3", "--buffer-size", "4096", "--freq", "1000"});
  EXPECT_NEAR(analyse(recording).seconds, 65536.0 / 22050.0, kLengthTolerance);
}

TEST_F(RealSound, ALoopingToneStopsWhenTold) {
  const Recording recording =
      playToTheEnd({"--period", "1", "--loop", "2.5", "--waveform", "square"});
  EXPECT_NEAR(analyse(recording).seconds, 2.5, kLengthTolerance);
}

// Two 4096-sample buffers at 96000 samples/s: 43 ms beyond the buffer being refilled, less than
// the sound server takes at once from a device buffer sized for larger rings. The tone would
// sound in pieces with silence between them, and stretch out past its period. (The smallest
// ring of all, two 2048-sample buffers, plays without gaps too, but on a busy machine it can
// miss the deadline of a refill now and then.)
TEST_F(RealSound, ASmallRingAtTheHighestRatePlaysWithoutGaps) {
  const Recording recording = playToTheEnd(
      {"--bandwidth", "48000", "--buffers", "2", "--buffer-size", "8192", "--period", "3"});
  // Next to a zero crossing of the 1000 Hz sine one sample at most is this quiet.
  EXPECT_LT(longestGapSeconds(recording), 0.002);
  // 288000 samples rounded up to whole buffers: 71 of them.
  EXPECT_NEAR(analyse(recording).seconds, 71 * 4096 / 96000.0, kLengthTolerance);
}

// The monitor of a null sink drops what the sink had rendered ahead when a stream is cut off,
// so this one checks the process rather than a recording.
TEST_F(RealSound, CtrlCStopsALoopingToneAtOnce) {
  const QuorgenResult result =
      runQuorgen({"play", "--loop", "30"}, QProcessEnvironment::systemEnvironment(), 20000, 1500,
                 [](qint64 pid) { ::kill(static_cast<pid_t>(pid), SIGINT); });
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 130) << result.standardError;
  EXPECT_LT(result.secondsAfterDuring, 0.5);
  EXPECT_GT(result.seconds, 1.4);  // it was playing, not failing, when Ctrl+C came
}

// A script plays its lines one after the other on the device, each line's status on standard
// error, the delay as a gap between the tones.
TEST_F(RealSound, AScriptPlaysItsTonesWithTheDelayBetween) {
  const QString script = directory.filePath("two.qvs");
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("tone 440 2 0 50 100\r\ndelay 1\r\ntone 880\r\nend\r\n");
  }
  QuorgenResult result;
  const Recording recording = playAndRecord({script}, result);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "Line 1: tone\nLine 2: delay\nLine 3: tone\nLine 4: end\n");
  const auto& x = recording.samples;
  const auto loud = [](double v) { return std::fabs(v) > 0.5; };
  const auto first = static_cast<size_t>(std::find_if(x.begin(), x.end(), loud) - x.begin());
  const auto last =
      static_cast<size_t>(std::find_if(x.rbegin(), x.rend(), loud).base() - x.begin());
  ASSERT_LT(first + recording.rate, last);
  const size_t part = static_cast<size_t>(recording.rate) / 4;
  EXPECT_NEAR(zeroCrossingFrequency(recording, first, first + part), 440.0, 4.4);
  EXPECT_NEAR(zeroCrossingFrequency(recording, last - part, last), 880.0, 8.8);
  // The delay, and the next device's start, lie between the tones.
  EXPECT_GT(longestGapSeconds(recording), 1.0);
}

TEST_F(RealSound, CtrlCEndsAScriptAtOnce) {
  const QString script = directory.filePath("long.qvs");
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("tone 1000 30 0 50 100\nend\n");
  }
  const QuorgenResult result =
      runQuorgen({"play", script}, QProcessEnvironment::systemEnvironment(), 20000, 1500,
                 [](qint64 pid) { ::kill(static_cast<pid_t>(pid), SIGINT); });
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 130) << result.standardError;
  EXPECT_LT(result.secondsAfterDuring, 0.5);
  EXPECT_EQ(result.standardError, "Line 1: tone\n");
}

}  // namespace
}  // namespace quor::testing
