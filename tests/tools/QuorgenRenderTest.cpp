// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sstream>

#include "CaptureAnalysis.h"
#include "QuorgenOptions.h"
#include "QuorgenRun.h"

namespace quor::tools {
namespace {

// quorgen render, run in this process: the engine, the component and the WAV file device.
class QuorgenRender : public ::testing::Test {
 protected:
  struct Outcome {
    int exitCode = -1;
    std::string err;
  };

  Outcome render(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"quorgen", "render", "-o", path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ParsedCommandLine parsed = parseQuorgenArguments(arguments);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    std::ostringstream out, err;
    const int code = renderCommand(parsed.request, out, err);
    return {code, err.str()};
  }

  struct Wav {
    SF_INFO info{};
    std::vector<int16_t> samples;
  };
  Wav read() const {
    Wav wav;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return wav;
    wav.samples.resize(static_cast<size_t>(wav.info.frames));
    sf_read_short(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    return wav;
  }

  // Every sample of the file, frame after frame, as 16-bit values (8-bit ones scaled by 256).
  std::vector<short> frames() {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return {};
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return samples;
  }

  QTemporaryDir directory;
  std::string path = directory.filePath("tone.wav").toStdString();
  SF_INFO info{};
};

// The window's defaults: 1000 Hz sine, 3 s, 22050 samples/s, four 16384-byte buffers. The
// window hears eight buffers, 65536 samples; the file holds the whole tone, 66150 samples,
// starting with the documented values.
TEST_F(QuorgenRender, TheDefaultToneIsItsThreeSecondsOfTheDocumentedSamples) {
  const Outcome o = render({});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const Wav wav = read();
  EXPECT_EQ(wav.info.samplerate, 22050);
  EXPECT_EQ(wav.info.channels, 1);
  EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ASSERT_EQ(wav.samples.size(), 66150u);
  EXPECT_EQ(wav.samples[0], 9211);
  EXPECT_EQ(wav.samples[1], 17679);
  EXPECT_EQ(wav.samples[2], 24722);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".partial")));
}

// A tone that ends holds exactly its period, whether the period ends within the ring (where
// the window repeats the last sample to the ring's end) or after it (where the window drops
// the last, partly filled buffer): the same samples as one period of the looping tone.
// Every mode renders: mono one channel, the others two, the tone on its channel exactly as the
// mono render has it, at 8 and at 16 bits.
TEST_F(QuorgenRender, EachChannelModeRendersItsChannels) {
  for (const char* bits : {"16", "8"}) {
    SCOPED_TRACE(bits);
    ASSERT_EQ(render({"--bits", bits}).exitCode, 0);
    const std::vector<short> mono = frames();
    for (const char* mode : {"mono", "left", "right", "both", "inverted", "binaural"}) {
      SCOPED_TRACE(mode);
      const Outcome o = render({"--bits", bits, "--channels", mode});
      ASSERT_EQ(o.exitCode, 0) << o.err;
      const std::vector<short> all = frames();
      const int channels = std::string(mode) == "mono" ? 1 : 2;
      ASSERT_EQ(info.channels, channels);
      ASSERT_EQ(info.frames, 66150);
      const size_t toneChannel = std::string(mode) == "right" ? 1 : 0;
      for (size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(all[i * static_cast<size_t>(channels) + toneChannel], mono[i]) << "frame " << i;
      }
    }
  }
  // The beat belongs to binaural, and binaural's right channel to the bandwidth.
  const std::vector<std::string> refused[] = {
      {"quorgen", "render", "-o", path, "--channels", "left", "--beat", "3"},
      {"quorgen", "render", "-o", path, "--channels", "binaural", "--beat", "0,05"},
      {"quorgen", "render", "-o", path, "--channels", "binaural", "--freq", "11023"},
      {"quorgen", "render", "-o", path, "--channels", "stereo"}};
  const char* const errors[] = {
      "--beat is the beat of --channels binaural",
      "--beat '0,05': a beat is a number from 0.1 to 100 Hz",
      ("Binaural: the right channel's 11027 Hz is not below the bandwidth, 11025 Hz: choose a "
       "higher bandwidth"),
      "--channels must be one of mono, left, right, both, inverted, binaural, not 'stereo'"};
  for (size_t i = 0; i < std::size(refused); ++i) {
    const ParsedCommandLine parsed = parseQuorgenArguments(refused[i]);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, errors[i]);
  }
}

TEST_F(QuorgenRender, AToneThatEndsHoldsExactlyItsPeriod) {
  const std::vector<std::vector<std::string>> tones = {
      {"--period", "1"},
      {"--period", "1", "--bits", "8"},
      {"--period", "3", "--sweep", "--init", "100", "--final", "3000", "--pulses", "7"},
      {"--period", "2", "--buffers", "2", "--buffer-size", "4096", "--bandwidth", "48000"},
  };
  for (const auto& tone : tones) {
    const std::string seconds = tone[1];
    std::string options;
    for (const std::string& option : tone) options += option + " ";
    std::vector<std::string> looping = tone;
    looping.insert(looping.end(), {"--loop", seconds});
    ASSERT_EQ(render(looping).exitCode, 0);
    const Wav period = read();
    const Outcome o = render(tone);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const Wav wav = read();
    EXPECT_EQ(wav.samples.size(), static_cast<size_t>(std::stoi(seconds) * wav.info.samplerate))
        << options;
    EXPECT_EQ(wav.samples, period.samples) << options;
  }
}

TEST_F(QuorgenRender, EightBitToneIsUnsignedPcm) {
  const Outcome o = render({"--period", "2", "--bits", "8", "--buffer-size", "32768"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const Wav wav = read();
  EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
  EXPECT_EQ(wav.samples.size(), 2u * 22050u);
}

// Too short for one buffer: the start fails as in the window, and an existing file is kept.
TEST_F(QuorgenRender, AToneTooShortForOneBufferFailsAndKeepsAnExistingFile) {
  {
    QFile existing(QString::fromStdString(path));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
  }
  const Outcome o = render({"--period", "1", "--bits", "8", "--buffer-size", "32768"});
  EXPECT_EQ(o.exitCode, QuorgenRun::kFailed);
  EXPECT_EQ(o.err,
            "quorgen: The tone cannot start: its period ends within the first buffer. Choose a "
            "longer period or a smaller buffer size.\n");
  QFile kept(QString::fromStdString(path));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "keep me");
  EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(QuorgenRender, ALoopStopsAfterExactlyItsSamples) {
  const Outcome o = render({"--loop", "1.5", "--bandwidth", "48000", "--period", "1"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const Wav wav = read();
  EXPECT_EQ(wav.info.samplerate, 96000);
  EXPECT_EQ(wav.samples.size(), 144000u);
  // 0.0001 s at 11025 samples/s is 1.1 samples; 0.00001 s rounds to none, and the shortest
  // loop is one sample.
  ASSERT_EQ(render({"--loop", "0.0001", "--bandwidth", "5512.5"}).exitCode, 0);
  EXPECT_EQ(read().samples.size(), 1u);
  ASSERT_EQ(render({"--loop", "0.00001", "--bandwidth", "5512.5"}).exitCode, 0);
  EXPECT_EQ(read().samples.size(), 1u);
}

TEST_F(QuorgenRender, FrequencyAndLevelFollowTheTypedTexts) {
  ASSERT_EQ(render({"--freq", "440", "--level", "80", "--bandwidth", "22050"}).exitCode, 0);
  const auto recording = quor::testing::readRecording(path);
  ASSERT_TRUE(recording);
  const size_t n = recording->samples.size();
  EXPECT_NEAR(quor::testing::zeroCrossingFrequency(*recording, 0, n), 440.0, 0.5);
  EXPECT_NEAR(quor::testing::sineLevelDbfs(*recording, 0, n), -20.0, 0.05);
}

// The duty cycle field reads only a point: a comma given to quorgen reaches it as one.
TEST_F(QuorgenRender, ADutyCycleWithADecimalCommaPlaysAsWithAPoint) {
  const auto pulsed = [&](const char* duty) {
    EXPECT_EQ(render({"--pulses", "10", "--duty", duty, "--period", "1"}).exitCode, 0) << duty;
    return read().samples;
  };
  const std::vector<int16_t> comma = pulsed("50,5");
  ASSERT_FALSE(comma.empty());
  EXPECT_EQ(comma, pulsed("50.5"));
  EXPECT_NE(comma, pulsed("50"));
}

TEST_F(QuorgenRender, AnUnwritablePlaceFailsWithTheFileInTheMessage) {
  path = directory.filePath("missing/folder/tone.wav").toStdString();
  const Outcome o = render({});
  EXPECT_EQ(o.exitCode, QuorgenRun::kFailed);
  EXPECT_NE(o.err.find("Invalid file name - " + path), std::string::npos) << o.err;
}

}  // namespace
}  // namespace quor::tools
