// SPDX-License-Identifier: GPL-3.0-or-later
// quorgen play --report and --expect on the real sound device: the samples summed are those
// handed to it, held against a render of the same tone.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "SoundServer.h"

#include "UnderThreadSanitizer.h"

namespace quor::testing {
namespace {

class PlayReport : public NeedsSoundServer {
 protected:
  QuorgenResult run(const QStringList& arguments) {
    return runQuorgen(arguments, QProcessEnvironment::systemEnvironment(), 20000);
  }

  QJsonObject report(const QString& name) {
    QFile file(directory.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  // The 16-bit samples of a mono WAV file as its bytes lie in the data.
  QByteArray samplesOf(const QString& name) {
    SF_INFO info{};
    SNDFILE* file = sf_open(directory.filePath(name).toStdString().c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    QByteArray bytes(static_cast<qsizetype>(info.frames * 2), '\0');
    sf_read_raw(file, bytes.data(), bytes.size());
    sf_close(file);
    return bytes;
  }

  QString path(const QString& name) const { return directory.filePath(name); }

  QTemporaryDir directory;
};

// A loop hands the device whole buffers, but what plays past --loop is not summed: play and
// render of the same half second have one sum.
TEST_F(PlayReport, APlayedLoopHasTheSumOfTheSameLoopRendered) {
  if (kUnderThreadSanitizer) GTEST_SKIP() << "the thread sanitizer's runtime fails in fork() here";
  QuorgenResult result = run({"play", "--loop", "0.5", "--report", path("play.json")});
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  result =
      run({"render", "--loop", "0.5", "-o", path("render.wav"), "--report", path("render.json")});
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  const QJsonObject played = report("play.json");
  EXPECT_EQ(played["command"].toString(), "play");
  EXPECT_EQ(played["options"].toObject()["device"].toInt(-1), 0);
  EXPECT_EQ(played["samples"].toInt(), 11025);
  EXPECT_EQ(played["sha256"].toString(), report("render.json")["sha256"].toString());
}

// Noise is handed to the device bit for bit as a render writes it: pink noise in both
// channels, and band noise, whose centre follows the tone's phase, at 48000 samples/s.
TEST_F(PlayReport, PlayedNoiseHasTheSumOfTheSameNoiseRendered) {
  if (kUnderThreadSanitizer) GTEST_SKIP() << "the thread sanitizer's runtime fails in fork() here";
  for (const QStringList& noise :
       {QStringList{"--waveform", "pink", "--channels", "both"},
        QStringList{"--waveform", "band", "--freq", "2000", "--bandwidth", "24000"}}) {
    SCOPED_TRACE(noise.join(' ').toStdString());
    QuorgenResult result =
        run(QStringList{"play", "--loop", "0.5", "--report", path("play.json")} + noise);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    result = run(QStringList{"render", "--loop", "0.5", "-o", path("render.wav"), "--report",
                             path("render.json")} +
                 noise);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    const QJsonObject played = report("play.json");
    const QJsonObject rendered = report("render.json");
    EXPECT_EQ(played["command"].toString(), "play");
    EXPECT_GT(played["samples"].toInt(), 11000);
    EXPECT_EQ(played["samples"].toInt(), rendered["samples"].toInt());
    EXPECT_EQ(played["sha256"].toString(), rendered["sha256"].toString());
    EXPECT_GT(played["noise"].toObject()["samples"].toInt(), 11000);
    EXPECT_EQ(played["noise"].toObject()["clipped"].toInt(-1), 0);
  }
}

// A tone that ends by itself is handed over in whole buffers, as the window plays it: one
// second at 22050 samples/s in four buffers of 8192 samples, the last sample held to the end.
TEST_F(PlayReport, ATonePlayedIsItsWholeBuffersAndExpectHoldsThem) {
  if (kUnderThreadSanitizer) GTEST_SKIP() << "the thread sanitizer's runtime fails in fork() here";
  QuorgenResult result = run({"render", "--period", "1", "-o", path("tone.wav")});
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  QByteArray handedOver = samplesOf("tone.wav");
  ASSERT_EQ(handedOver.size(), 22050 * 2);
  const QByteArray last = handedOver.right(2);
  while (handedOver.size() < 4 * 8192 * 2) handedOver += last;
  const QString sum = QCryptographicHash::hash(handedOver, QCryptographicHash::Sha256).toHex();

  result = run({"play", "--period", "1", "--report", path("play.json"), "--expect", sum});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(report("play.json")["samples"].toInt(), 4 * 8192);

  result = run({"play", "--period", "1", "--freq", "1001", "--expect", sum});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardError.find("differ from --expect"), std::string::npos)
      << result.standardError;
}

}  // namespace
}  // namespace quor::testing
