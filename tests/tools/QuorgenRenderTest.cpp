// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sndfile.h>
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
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

// Each type holds the samples of the WAV: decoded back, every frame is the WAV's, at 8 and at
// 16 bits, in one and in two channels. Each file is of the type its extension names, or --type
// names whatever the extension.
TEST_F(QuorgenRender, EveryFileTypeDecodesToTheSamplesOfTheWav) {
  struct Type {
    const char* name;
    int major;
  };
  const Type types[] = {{"tone.flac", SF_FORMAT_FLAC}, {"tone.AIFF", SF_FORMAT_AIFF},
                        {"tone.aif", SF_FORMAT_AIFF},  {"tone.w64", SF_FORMAT_W64},
                        {"tone.caf", SF_FORMAT_CAF},   {"tone.raw", SF_FORMAT_RAW},
                        {"tone.wave", SF_FORMAT_WAV}};
  const std::string wavPath = path;
  for (const char* bits : {"16", "8"}) {
    for (const char* channels : {"mono", "inverted"}) {
      SCOPED_TRACE(std::string(bits) + " bit " + channels);
      const std::vector<std::string> tone{"--period",   "1",      "--bits", bits,
                                          "--channels", channels, "--sweep"};
      path = wavPath;
      ASSERT_EQ(render(tone).exitCode, 0);
      const std::vector<short> wav = frames();
      const SF_INFO wavInfo = info;
      ASSERT_EQ(wav.size(), 22050u * static_cast<size_t>(wavInfo.channels));
      for (const Type& type : types) {
        SCOPED_TRACE(type.name);
        path = directory.filePath(type.name).toStdString();
        const Outcome o = render(tone);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        info = SF_INFO{};
        if (type.major == SF_FORMAT_RAW) {
          // A raw file says nothing of itself: the reader is told what the WAV holds.
          info.samplerate = wavInfo.samplerate;
          info.channels = wavInfo.channels;
          info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE | (wavInfo.format & SF_FORMAT_SUBMASK);
        }
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<short> decoded(wav.size() + 16);
        decoded.resize(static_cast<size_t>(
            sf_read_short(file, decoded.data(), static_cast<sf_count_t>(decoded.size()))));
        sf_close(file);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, type.major);
        EXPECT_EQ(info.channels, wavInfo.channels);
        EXPECT_EQ(info.samplerate, wavInfo.samplerate);
        EXPECT_EQ(decoded, wav);
      }
      path = directory.filePath("tone.data").toStdString();
      std::vector<std::string> flac = tone;
      flac.insert(flac.end(), {"--type", "FLAC"});
      ASSERT_EQ(render(flac).exitCode, 0);
      EXPECT_EQ(frames(), wav);
      EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
    }
  }
}

// 24-bit and float files: a 24-bit FLAC, AIFF and CAF decode to the 24-bit WAV, whose samples
// lie within one 16-bit step of the 16-bit render; a float WAV and AIFF hold the float samples.
// A FLAC holds no float, and says so before any sample.
TEST_F(QuorgenRender, TwentyFourBitAndFloatFilesHoldTheFinerSamples) {
  const auto decoded = [&](const std::string& name, const std::vector<std::string>& options) {
    path = directory.filePath(QString::fromStdString(name)).toStdString();
    std::vector<std::string> all{"--period", "1", "--bandwidth", "48000", "--level", "93"};
    all.insert(all.end(), options.begin(), options.end());
    const Outcome o = render(all);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    info = SF_INFO{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << name;
    std::vector<double> samples(static_cast<size_t>(file ? info.frames : 0));
    if (file != nullptr) {
      // Read unscaled: full scale is 32768 whatever the file holds.
      sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
      sf_read_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
      sf_close(file);
    }
    return samples;
  };
  std::vector<double> sixteen = decoded("tone16.wav", {});
  ASSERT_EQ(sixteen.size(), 96000u);
  const std::vector<double> wide = decoded("tone24.wav", {"--bits", "24"});
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  ASSERT_EQ(wide.size(), sixteen.size());
  for (size_t i = 0; i < wide.size(); ++i)
    ASSERT_LE(std::fabs(wide[i] / 256.0 - sixteen[i]), 1.0) << "sample " << i;
  for (const char* name : {"tone24.flac", "tone24.aiff", "tone24.caf"}) {
    EXPECT_EQ(decoded(name, {"--bits", "24"}), wide) << name;
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24) << name;
  }
  for (const char* name : {"tonef.wav", "tonef.aiff"}) {
    const std::vector<double> floats = decoded(name, {"--float"});
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT) << name;
    ASSERT_EQ(floats.size(), sixteen.size());
    for (size_t i = 0; i < floats.size(); ++i)
      ASSERT_LE(std::fabs(floats[i] * 32768.0 - sixteen[i]), 1.0) << name << " sample " << i;
  }
  const ParsedCommandLine flac =
      parseQuorgenArguments({"quorgen", "render", "-o", "x.flac", "--float"});
  EXPECT_FALSE(flac.ok);
  EXPECT_EQ(flac.error, "--float: a FLAC file holds integer samples of 8, 16 or 24 bits");
}

// The widest bandwidth renders at 192000 samples per second: a 24-bit FLAC of the tone's
// period, with a frequency that the bandwidth of 44100 Hz refuses.
TEST_F(QuorgenRender, TheWidestBandwidthRendersA192KilohertzFlac) {
  path = directory.filePath("wide.flac").toStdString();
  const Outcome o = render({"--bandwidth", "96000", "--bits", "24", "--freq", "60000"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(frames().size(), 3u * 192000u);
  EXPECT_EQ(info.samplerate, 192000);
  EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
  const ParsedCommandLine tooHigh = parseQuorgenArguments(
      {"quorgen", "render", "-o", path, "--bandwidth", "44100", "--freq", "60000"});
  EXPECT_FALSE(tooHigh.ok);
  EXPECT_NE(tooHigh.error.find("below 44100 Hz at --bandwidth 44100"), std::string::npos)
      << tooHigh.error;
}

// --dither: two renders are the same file, unlike the exact one; float takes no dither.
TEST_F(QuorgenRender, DitheredRendersAreAlikeAndDifferFromTheExactOne) {
  ASSERT_EQ(render({"--period", "1", "--level", "30"}).exitCode, 0);
  const std::vector<short> exact = frames();
  ASSERT_EQ(render({"--period", "1", "--level", "30", "--dither"}).exitCode, 0);
  const std::vector<short> dithered = frames();
  ASSERT_EQ(render({"--period", "1", "--level", "30", "--dither"}).exitCode, 0);
  EXPECT_EQ(frames(), dithered);
  ASSERT_EQ(dithered.size(), exact.size());
  EXPECT_NE(dithered, exact);
  const ParsedCommandLine floats =
      parseQuorgenArguments({"quorgen", "render", "-o", path, "--float", "--dither"});
  EXPECT_FALSE(floats.ok);
  EXPECT_EQ(floats.error, "--dither is for integer samples: --float needs none");
}

// Every noise renders the same file twice and another with another seed, inside full scale at
// level 100; a seed that is no whole number is refused.
TEST_F(QuorgenRender, NoiseIsTheSameForTheSameSeedAndNeverAtTheClip) {
  for (const std::string noise : {"white", "pink", "brown", "band"}) {
    const std::vector<std::string> tone{"--period", "2",           "--waveform",
                                        noise,      "--bandwidth", "24000"};
    ASSERT_EQ(render(tone).exitCode, 0) << noise;
    const std::vector<short> first = frames();
    ASSERT_EQ(first.size(), 96000u) << noise;
    ASSERT_EQ(render(tone).exitCode, 0);
    EXPECT_EQ(frames(), first) << noise;
    std::vector<std::string> seeded = tone;
    seeded.insert(seeded.end(), {"--seed", "18446744073709551615"});
    ASSERT_EQ(render(seeded).exitCode, 0);
    EXPECT_NE(frames(), first) << noise;
    EXPECT_GE(*std::min_element(first.begin(), first.end()), -32767) << noise;
    EXPECT_LE(*std::max_element(first.begin(), first.end()), 32767) << noise;
  }
  for (const char* bad : {"-1", "x", "18446744073709551616", "1.5"}) {
    const ParsedCommandLine parsed =
        parseQuorgenArguments({"quorgen", "render", "-o", path, "--seed", bad});
    EXPECT_FALSE(parsed.ok) << bad;
    EXPECT_EQ(parsed.error, std::string("--seed needs a whole number from 0 to "
                                        "18446744073709551615, not '") +
                                bad + "'");
  }
}

// A name whose extension names no type is refused before any sample, with the list of the
// types, and nothing is written; so is a --type that names none.
TEST_F(QuorgenRender, AnExtensionThatNamesNoTypeIsRefusedWithTheList) {
  path = directory.filePath("tone.mp3").toStdString();
  const Outcome o = render({});
  EXPECT_EQ(o.exitCode, QuorgenRun::kFailed);
  EXPECT_NE(o.err.find(path + ": the extension .mp3 names no file type; a render writes wav, "
                              "flac, aiff, w64, caf or raw"),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(QDir(directory.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

  const ParsedCommandLine parsed =
      parseQuorgenArguments({"quorgen", "render", "-o", path, "--type", "mp3"});
  EXPECT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.error, "--type must be one of wav, flac, aiff, w64, caf or raw, not 'mp3'");
  EXPECT_FALSE(parseQuorgenArguments({"quorgen", "play", "--type", "wav"}).ok);
  // A name without an extension is a WAV, as before there were types.
  path = directory.filePath("tone").toStdString();
  ASSERT_EQ(render({"--period", "1"}).exitCode, 0);
  frames();
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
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

// A note name plays its frequency; --fade starts from silence and ends in it, the period
// unchanged, and a file without it starts at the documented first sample.
TEST_F(QuorgenRender, ANoteNamePlaysItsFrequencyAndAFadeStartsAndEndsInSilence) {
  ASSERT_EQ(render({"--freq", "C#5", "--bandwidth", "22050", "--fade", "20"}).exitCode, 0);
  const auto recording = quor::testing::readRecording(path);
  ASSERT_TRUE(recording);
  const size_t n = recording->samples.size();
  ASSERT_EQ(n, 3u * 44100);
  EXPECT_NEAR(quor::testing::zeroCrossingFrequency(*recording, 0, n), 554.37, 0.5);
  const Wav wav = read();
  // 882 frames of fade at each end: the first and the last samples lie near silence.
  EXPECT_LE(std::abs(wav.samples[0]), 1);
  EXPECT_LE(std::abs(wav.samples[n - 1]), 1);
  int largest = 0;
  for (size_t i = 0; i < 100; ++i) largest = std::max(largest, std::abs(int{wav.samples[i]}));
  EXPECT_LT(largest, 32767 / 10);  // the first 100 samples stay below a tenth of full scale
  EXPECT_EQ(render({"--fade", "0"}).exitCode, 0);
  EXPECT_EQ(read().samples[0], 9211);
  // Another A4 moves every note name with it, the window's Note Reference as --a4.
  ASSERT_EQ(render({"--freq", "432", "--period", "1"}).exitCode, 0);
  const std::vector<int16_t> hertz = read().samples;
  ASSERT_EQ(render({"--freq", "A4", "--a4", "432", "--period", "1"}).exitCode, 0);
  EXPECT_EQ(read().samples, hertz);
  ASSERT_EQ(render({"--freq", "A4", "--period", "1"}).exitCode, 0);
  EXPECT_NE(read().samples, hertz);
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
