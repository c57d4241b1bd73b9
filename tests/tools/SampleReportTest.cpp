// SPDX-License-Identifier: GPL-3.0-or-later
// quorgen render --report and --expect, run in this process: each sum held against the bytes
// of the WAV file's data chunk, read and summed here without the program's own code.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sstream>

#include "QuorgenOptions.h"
#include "QuorgenRun.h"
#include "ScriptCommands.h"
#include "UnderThreadSanitizer.h"

namespace quor::tools {
namespace {

using nlohmann::json;

std::string sha256Of(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

uint32_t littleEndian32(const QByteArray& bytes, qsizetype at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The bytes of the data chunk of a RIFF WAVE file, found by walking its chunks.
QByteArray dataChunk(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return {};
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = littleEndian32(bytes, at + 4);
    if (bytes.mid(at, 4) == "data") return bytes.mid(at + 8, size);
    at += 8 + size + (size % 2);
  }
  return {};
}

class SampleReport : public ::testing::Test {
 protected:
  struct Outcome {
    int exitCode = -1;
    std::string err;
  };

  // `quorgen render` with `arguments`, of the script `script` when it is not empty.
  Outcome render(QStringList arguments, const std::string& script = {}) {
    if (!script.empty()) {
      QFile file(scriptPath);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(script.data(), static_cast<qint64>(script.size()));
      arguments.prepend(scriptPath);
    }
    std::vector<std::string> line{"quorgen", "render"};
    for (const QString& argument : arguments) line.push_back(argument.toStdString());
    const ParsedCommandLine parsed = parseQuorgenArguments(line);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    if (!parsed.ok) return {};
    std::ostringstream out, err;
    const int code = script.empty() ? renderCommand(parsed.request, out, err)
                                    : renderScriptCommand(parsed.request, err, false);
    return {code, err.str()};
  }

  json report() const {
    QFile file(reportPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << reportPath.toStdString();
    return json::parse(file.readAll().toStdString(), nullptr, false);
  }

  QStringList files() const { return QDir(directory.path()).entryList(QDir::Files); }

  QTemporaryDir directory;
  QString scriptPath = directory.filePath("stimulus.qvs");
  QString output = directory.filePath("stimulus.wav");
  QString reportPath = directory.filePath("report.json");
};

// A script with carry-over, a delay and a pause: 22050 samples/s, so a second is 22050.
constexpr const char* kScript =
    "rem stimulus\n"
    "tone 440 1 0 50 80\n"
    "delay 1\n"
    "sweep 1000 5 2 0 50 90 1\n"
    "tone 880\n"
    "pause\n"
    "channels mono\n"
    "tone 660 1 10 30\n"
    "end\n";

TEST_F(SampleReport, EachLineThatSoundsOrWaitsHasItsSegmentOfTheFile) {
  const Outcome o = render({"-o", output, "--report", reportPath}, kScript);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const json r = report();
  ASSERT_FALSE(r.is_discarded());
  const QByteArray data = dataChunk(output);
  ASSERT_FALSE(data.isEmpty());

  struct Expected {
    int line;
    const char* command;
    int64_t samples;
    json fields;
  };
  const std::vector<Expected> expected = {
      {2,
       "tone",
       22050,
       {{"freq", "440"}, {"period", "1"}, {"pulses", "0"}, {"duty", "50"}, {"level", "80"}}},
      {3, "delay", 22050, {{"seconds", "1"}}},
      {4,
       "sweep",
       44100,
       {{"init", "1000"},
        {"final", "5"},
        {"period", "2"},
        {"pulses", "0"},
        {"duty", "50"},
        {"level", "90"},
        {"log", "1"}}},
      // Fields 3 to 6 carry over from the sweep line: its final frequency is this period.
      {5,
       "tone",
       22050 * 5,
       {{"freq", "880"}, {"period", "5"}, {"pulses", "2"}, {"duty", "0"}, {"level", "50"}}},
      {6, "pause", 0, json::object()},
      // "channels" neither sounds nor waits; the level carries over from field 6 of line 5.
      {8,
       "tone",
       22050,
       {{"freq", "660"}, {"period", "1"}, {"pulses", "10"}, {"duty", "30"}, {"level", "50"}}},
  };
  const json& segments = r["segments"];
  ASSERT_EQ(segments.size(), expected.size()) << segments.dump(1);
  int64_t next = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const json& segment = segments[i];
    SCOPED_TRACE("line " + std::to_string(expected[i].line));
    EXPECT_EQ(segment["line"], expected[i].line);
    EXPECT_EQ(segment["command"], expected[i].command);
    EXPECT_EQ(segment["fields"], expected[i].fields);
    EXPECT_EQ(segment["first_sample"], next);
    EXPECT_EQ(segment["samples"], expected[i].samples);
    const int64_t first = segment["first_sample"];
    const int64_t samples = segment["samples"];
    EXPECT_EQ(segment["sha256"], sha256Of(data.mid(first * 2, samples * 2)));
    next = first + samples;
  }
  EXPECT_EQ(r["samples"], data.size() / 2);
  EXPECT_EQ(next, data.size() / 2);
  EXPECT_EQ(r["sha256"], sha256Of(data));
  EXPECT_EQ(r["command"], "render");
  EXPECT_EQ(r["options"]["script"], scriptPath.toStdString());
  EXPECT_EQ(r["format"], json({{"rate", 22050},
                               {"channels", 1},
                               {"sample_format", "s16le"},
                               {"bits", 16},
                               {"frame_bytes", 2},
                               {"file_type", "wav"}}));
}

// The installed schema describes a real report, checked with Debian's validator where it is.
TEST_F(SampleReport, AReportOfEveryKindOfLineMeetsTheSchema) {
  if (quor::testing::kUnderThreadSanitizer)
    GTEST_SKIP() << "the thread sanitizer's runtime fails in fork() here";
  ASSERT_EQ(render({"-o", output, "--report", reportPath, "--expect", QString(64, '0')}, kScript)
                .exitCode,
            1);
  const QString python = QStandardPaths::findExecutable("python3");
  QProcess check;
  if (!python.isEmpty()) {
    check.start(python, {"-c", "import jsonschema"});
    check.waitForFinished();
  }
  if (python.isEmpty() || check.exitCode() != 0) GTEST_SKIP() << "python3-jsonschema is missing";
  check.start(python, {"-c",
                       "import json, sys, jsonschema\n"
                       "jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))"
                       ".validate(json.load(open(sys.argv[2])))",
                       QUOR_REPORT_SCHEMA, reportPath});
  ASSERT_TRUE(check.waitForFinished(30000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
}

// A tone without a script is one segment, whose sum is the whole's; every option in effect is
// there, the defaults included.
TEST_F(SampleReport, AToneIsOneSegmentWithEveryOptionInEffect) {
  const Outcome o = render({"-o", output, "--report", reportPath, "--freq", "440", "--bits", "24",
                            "--channels", "both"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const json r = report();
  const QByteArray data = dataChunk(output);
  ASSERT_EQ(data.size(), 66150 * 6);  // 3 s, two channels of three bytes
  ASSERT_EQ(r["segments"].size(), 1u);
  const json& segment = r["segments"][0];
  EXPECT_FALSE(segment.contains("line"));
  EXPECT_EQ(segment["command"], "tone");
  EXPECT_EQ(segment["fields"]["freq"], "440");
  EXPECT_EQ(segment["first_sample"], 0);
  EXPECT_EQ(segment["samples"], 66150);
  EXPECT_EQ(segment["sha256"], sha256Of(data));
  EXPECT_EQ(r["sha256"], sha256Of(data));
  EXPECT_EQ(r["format"]["sample_format"], "s24le");
  EXPECT_EQ(r["format"]["channels"], 2);
  EXPECT_EQ(r["format"]["frame_bytes"], 6);
  const json& options = r["options"];
  EXPECT_EQ(options["period"], "3");
  EXPECT_EQ(options["level"], "100");
  EXPECT_EQ(options["waveform"], "sine");
  EXPECT_EQ(options["bandwidth"], 11025);
  EXPECT_EQ(options["bits"], 24);
  EXPECT_EQ(options["channels"], "both");
  EXPECT_EQ(options["buffer-size"], 16384);
  EXPECT_EQ(options["a4"], 440.0);
  EXPECT_EQ(options["output"], output.toStdString());
}

// A render of noise says how many of the noise samples it computed were clipped, and so does
// its report (the channels of Both share theirs); a script counts its tones of noise; without
// noise nothing is said and the report's figures are 0.
TEST_F(SampleReport, ARenderOfNoiseCountsItsClippedSamples) {
  Outcome o =
      render({"-o", output, "--report", reportPath, "--waveform", "pink", "--channels", "both"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "quorgen: 0 of 66150 noise samples clipped\n");
  EXPECT_EQ(report()["noise"], json({{"samples", 66150}, {"clipped", 0}}));

  o = render(
      {"-o", output, "--report", reportPath},
      "wave brown\ntone 440 1 0 100 80\nwave sine\ntone 440 1\nwave band\ntone 1000 1\nend\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "quorgen: 0 of 44100 noise samples clipped\n");
  EXPECT_EQ(report()["noise"], json({{"samples", 44100}, {"clipped", 0}}));

  o = render({"-o", output, "--report", reportPath, "--freq", "440"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(report()["noise"], json({{"samples", 0}, {"clipped", 0}}));
}

// The sum is of the samples, not of the container: a FLAC file of a tone has the WAV file's.
TEST_F(SampleReport, TheSumOfAFlacFileIsThatOfTheSameSamplesInAWavFile) {
  ASSERT_EQ(
      render({"-o", output, "--report", reportPath, "--sweep", "--init", "50", "--final", "5000"})
          .exitCode,
      0);
  const std::string wavSum = report()["sha256"];
  const Outcome o = render({"-o", directory.filePath("sweep.flac"), "--sweep", "--init", "50",
                            "--final", "5000", "--expect", QString::fromStdString(wavSum)});
  EXPECT_EQ(o.exitCode, 0) << o.err;
}

// The workflow of a checked stimulus: the sum passes while the script stays, and one changed
// tone fails the run with the two sums, keeping no file unless -o named one.
TEST_F(SampleReport, ExpectPassesWithTheSumAndFailsOnceOneToneChanges) {
  ASSERT_EQ(render({"-o", output, "--report", reportPath}, kScript).exitCode, 0);
  const QString sum = QString::fromStdString(report()["sha256"]);
  QFile::remove(output);
  QFile::remove(reportPath);

  // Without -o the render goes beside the script, under its name.
  Outcome o = render({"--expect", sum.toUpper()}, kScript);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(sha256Of(dataChunk(output)), sum.toStdString());
  QFile::remove(output);

  std::string changed = kScript;
  changed.replace(changed.find("tone 660"), 8, "tone 661");
  o = render({"--expect", sum}, changed);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("differ from --expect"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find(sum.toStdString()), std::string::npos) << o.err;
  EXPECT_EQ(files(), QStringList{"stimulus.qvs"}) << "no file is kept, nor a part of one";

  // Named, the file stays to be looked at, and the report says which segment moved.
  o = render({"-o", output, "--expect", sum, "--report", reportPath}, changed);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_TRUE(QFile::exists(output));
  const json r = report();
  EXPECT_EQ(r["expect"], json({{"sha256", sum.toStdString()}, {"matches", false}}));
  EXPECT_EQ(r["sha256"], sha256Of(dataChunk(output)));
}

TEST_F(SampleReport, NothingTheUserDidNotNameIsWrittenOver) {
  {
    QFile mine(output);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("a recording of mine");
  }
  Outcome o = render({"--expect", QString(64, 'a')}, kScript);
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_NE(o.err.find("exists"), std::string::npos) << o.err;

  // A report's name that is no regular file, or is the sound file's, is refused before any
  // sample.
  o = render({"-o", directory.filePath("new.wav"), "--report", directory.path()});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("directory"), std::string::npos) << o.err;
  o = render({"-o", output, "--report", output});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("names the sound file"), std::string::npos) << o.err;

  QFile mine(output);
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), "a recording of mine");
  EXPECT_EQ(files(), (QStringList{"stimulus.qvs", "stimulus.wav"}));
}

TEST(SampleReportOptions, ASumIsSixtyFourHexadecimalDigitsAndIsForPlayAndRender) {
  const std::string sum(64, 'F');
  ParsedCommandLine p = parseQuorgenArguments({"quorgen", "render", "--expect", sum});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.request.expect, std::string(64, 'f'));
  EXPECT_EQ(p.request.output, "quorgen.wav");
  EXPECT_FALSE(p.request.outputNamed);
  p = parseQuorgenArguments({"quorgen", "render", "dir/a.qvs", "--expect", sum});
  EXPECT_EQ(p.request.output, "dir/a.wav");
  p = parseQuorgenArguments({"quorgen", "render", "a.wav", "--expect", sum});
  EXPECT_EQ(p.request.output, "a.wav.wav") << "the script itself is not written over";

  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"quorgen", "render", "--expect", sum.substr(1)},
        {"quorgen", "render", "--expect", sum.substr(1) + "g"},
        {"quorgen", "render", "--report", ""},
        {"quorgen", "play", "--report", "-"},
        {"quorgen", "render", "--report", "r.json"},  // still needs -o without --expect
        {"quorgen", "check", "a.qvs", "--report", "r.json"},
        {"quorgen", "devices", "--expect", sum}}) {
    p = parseQuorgenArguments(refused);
    EXPECT_FALSE(p.ok) << refused.back();
    EXPECT_FALSE(p.error.empty());
  }
}

}  // namespace
}  // namespace quor::tools
