// SPDX-License-Identifier: GPL-3.0-or-later
// quorgen check and the pause of quorgen play, in this process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <sstream>

#include "EventLoop.h"
#include "QuorgenOptions.h"
#include "QuorgenRun.h"
#include "ScriptCommands.h"
#include "ScriptPlayHost.h"

namespace quor::tools {
namespace {

// Each test writes a script into a temporary directory and runs `quorgen check` on it in this
// process, keeping standard output and standard error apart so a test can tell which stream a
// message went to.
class ScriptCheckCommand : public ::testing::Test {
 protected:
  struct Outcome {
    int exitCode = -1;
    std::string out, err;
  };
  // With `bytes` null no file is written, so the path names a file that does not exist. A failed
  // parse is only an expectation, so the command still runs on whatever request it produced.
  Outcome check(const std::string& name, const std::string* bytes) {
    const QString path = directory.filePath(QString::fromStdString(name));
    if (bytes != nullptr) {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes->data(), static_cast<qint64>(bytes->size()));
    }
    const ParsedCommandLine p = parseQuorgenArguments({"quorgen", "check", path.toStdString()});
    EXPECT_TRUE(p.ok) << p.error;
    std::ostringstream out, err;
    const int code = checkScriptCommand(p.request, out, err);
    return {code, out.str(), err.str()};
  }
  // The full path is the form the diagnostics print, so expected messages are built from it.
  std::string path(const std::string& name) const {
    return directory.filePath(QString::fromStdString(name)).toStdString();
  }
  QTemporaryDir directory;
};

TEST_F(ScriptCheckCommand, ReportsLikeACompilerAndFailsOnlyOnErrors) {
  // CRLF line endings still check clean: exit 0 and nothing printed.
  const std::string good = "tone 440 5 0 50 100\r\ndelay 2\r\nend\r\n";
  const Outcome clean = check("good.qvs", &good);
  EXPECT_EQ(clean.exitCode, 0);
  EXPECT_EQ(clean.out, "");

  const std::string warned = "tone 440 5 0 50 100\ntone 880\nend\n";
  const Outcome warnings = check("warned.qvs", &warned);
  EXPECT_EQ(warnings.exitCode, 0);
  EXPECT_EQ(warnings.out, path("warned.qvs") +
                              ":2: warning: fields missing from this line carry over from earlier "
                              "lines: period '5' (line 1), pulses per second '0' (line 1), duty "
                              "cycle '50' (line 1), level '100' (line 1)\n");

  const std::string bad = "Tone 440 3 0 50 100\ntone  440 3 0 50 100\nend\n";
  const Outcome errors = check("bad.qvs", &bad);
  EXPECT_EQ(errors.exitCode, QuorgenRun::kFailed);
  const std::string file = path("bad.qvs");
  EXPECT_EQ(errors.out,
            file + ":1: error: 'Tone' is no command: command words are lower case (\"tone\")\n" +
                file +
                ":2: warning: two spaces in a row leave field 2 empty: every argument after it "
                "moves one field on\n" +
                file +
                ":2: error: no frequency (field 2): a frequency must be a number above 0 and "
                "below 11025 Hz at bandwidth 11025\n" +
                file +
                ":2: warning: period '440' plays as written, beyond the window's range: the "
                "period must be a whole number of seconds from 1 to 120\n" +
                file +
                ":2: warning: duty cycle '0' plays as written, beyond the window's range: the "
                "duty cycle must be a number from 1 to 100 per cent, written with a decimal "
                "point\n" +
                file + ":2: warning: not used by tone: '100'\n");
  // Diagnostics of the script go only to out.
  EXPECT_EQ(errors.err, "");
}

TEST_F(ScriptCheckCommand, AFileThatCannotBeReadIsAnError) {
  // A null pointer writes no file, so reading it fails and the message goes to err.
  const Outcome missing = check("missing.qvs", nullptr);
  EXPECT_EQ(missing.exitCode, QuorgenRun::kFailed);
  EXPECT_EQ(missing.err,
            "quorgen: " + path("missing.qvs") + ": The specified file was not found\n");
}

// A script's text reaches the terminal with its control characters written out, so that an
// escape sequence in a file cannot retitle or recolour it, and quoted text is cut short.
TEST_F(ScriptCheckCommand, ShowsTheScriptsTextEscapedAndCutShort) {
  const std::string script = "tone\x1b]0;owned\x07 440\ndelay " + std::string(100000, '7') +
                             "x\ntone 440 1 0 50 100 0 1 2 \x1b[2J\xc2\x9b\nend\n";
  const Outcome o = check("escapes.qvs", &script);
  EXPECT_EQ(o.exitCode, QuorgenRun::kFailed);
  const std::string file = path("escapes.qvs");
  EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
  EXPECT_NE(o.out.find(file + ":1: error: 'tone\\x1b]0;owned\\x07' is no command"),
            std::string::npos)
      << o.out;
  // The quoted field is cut to 40 characters and "..."; the quoted run message keeps the 39 after
  // its opening quote.
  const std::string cut = std::string(40, '7') + "...";
  EXPECT_NE(o.out.find(file + ":2: error: seconds '" + cut + "': a delay lasts a whole number of "
                              "seconds; the run stops with \"'" + cut.substr(1) +
                              " is not a valid integer value\""),
            std::string::npos)
      << o.out.substr(0, 1000);
  // Windows-1252 has no 0xC2 0x9B: the file's bytes decode to "Â›", which is harmless.
  EXPECT_NE(o.out.find("the text after the ninth space is ignored: '\\x1b[2J"), std::string::npos)
      << o.out;
  // A line of 100000 characters still yields under 1000 bytes of output.
  EXPECT_LT(o.out.size(), 1000u);
}

TEST(ScriptPlayHostText, EscapesControlCharactersAndCutsAWordBeyondAFileName) {
  std::ostringstream err;
  ScriptPlayHost host(err, -1, false);
  host.setStatus("Line 1: tone\x1b]0;owned\x07\xc2\x9b");
  host.showMessage("'" + std::string(100000, '7') + "' is not a valid integer value");
  EXPECT_EQ(err.str(), "Line 1: tone\\x1b]0;owned\\x07\\u009b\n'" + std::string(259, '7') +
                           "... is not a valid integer value\n");
}

// A script that repeats without a sound would spin for ever: play refuses it before anything
// starts, by the rule render and check apply.
TEST_F(ScriptCheckCommand, PlayRefusesAScriptThatRepeatsWithoutASound) {
  const std::string script = "rem nothing to hear\npause\nrepeat\n";
  const Outcome checked = check("spin.qvs", &script);
  EXPECT_EQ(checked.exitCode, QuorgenRun::kFailed);
  EXPECT_NE(checked.out.find(":3: error: the script repeats without a tone, sweep or delay"),
            std::string::npos)
      << checked.out;
  const ParsedCommandLine p =
      parseQuorgenArguments({"quorgen", "play", path("spin.qvs")});
  ASSERT_TRUE(p.ok) << p.error;
  std::ostringstream err;
  // Were the run to start, it is stopped at once: the test fails instead of spinning.
  bool started = false;
  // The hook runs only if a run starts. It interrupts at once, so a wrongly started run ends
  // instead of hanging the test.
  const int code = playScriptCommand(p.request, err, -1, false, [&](QuorgenScriptRun& run) {
    started = true;
    run.interrupt();
  });
  EXPECT_FALSE(started);
  EXPECT_EQ(code, QuorgenRun::kFailed);
  EXPECT_EQ(err.str(), "quorgen: " + path("spin.qvs") +
                           " repeats (line 3) without a tone, sweep or delay: it would run for "
                           "ever and play nothing\n");
}

// A pause waits for a line typed at the terminal, and Ctrl+C ends the wait as well.
TEST(ScriptPlayPause, WaitsForEnterOnlyWhenSomeoneCanPressIt) {
  int pipeEnds[2];
  // The read end of a pipe stands in as the terminal, and `true` marks it as one that someone can
  // type at.
  ASSERT_EQ(pipe(pipeEnds), 0);
  std::ostringstream err;
  ScriptPlayHost interactive(err, pipeEnds[0], true);
  EventLoop& loop = threadEventLoop();
  using std::chrono::milliseconds;
  bool typed = false;
  // At 20 ms an 'x' arrives without a line end, and the newline follows at 40 ms. The pause
  // returns only after the whole line, so `typed` must already be set.
  const EventLoop::Handle partOfALine =
      loop.startTimer(milliseconds(20), true, [&] { ASSERT_EQ(write(pipeEnds[1], "x", 1), 1); });
  const EventLoop::Handle lineEnd = loop.startTimer(milliseconds(40), true, [&] {
    typed = true;
    ASSERT_EQ(write(pipeEnds[1], "\n", 1), 1);
  });
  interactive.pause("Pause in script. Please press OK to continue");
  EXPECT_TRUE(typed);
  // The second pause is ended by the interrupt at 20 ms, well before the rescue's Enter at 5 s.
  const EventLoop::Handle ctrlC =
      loop.startTimer(milliseconds(20), true, [&] { interactive.interrupt(); });
  // Should the interrupt not end it, Enter does, later, and the test fails instead of hanging.
  bool rescued = false;
  const EventLoop::Handle rescue = loop.startTimer(milliseconds(5000), true, [&] {
    rescued = true;
    ASSERT_EQ(write(pipeEnds[1], "\n", 1), 1);
  });
  interactive.pause("Pause in script. Please press OK to continue");
  // If the rescue ran, only Enter ended the wait.
  EXPECT_FALSE(rescued);
  EXPECT_EQ(err.str(),
            "Pause in script. Please press OK to continue (press Enter)\n"
            "Pause in script. Please press OK to continue (press Enter)\n");

  std::ostringstream quiet;
  // Without a terminal the pause reads nothing and returns at once, saying so.
  ScriptPlayHost noTerminal(quiet, pipeEnds[0], false);
  noTerminal.pause("Pause in script. Please press OK to continue");
  EXPECT_EQ(quiet.str(),
            "Pause in script. Please press OK to continue (no terminal to press Enter at: going "
            "on)\n");
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

}  // namespace
}  // namespace quor::tools
