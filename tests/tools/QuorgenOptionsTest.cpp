// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "QuorgenOptions.h"

namespace quor::tools {
namespace {

using Arguments = std::vector<std::string>;

// Puts a program name in front, as argv[0] would be, so tables can list only what a user types.
ParsedCommandLine parse(Arguments arguments) {
  arguments.insert(arguments.begin(), "quorgen");
  return parseQuorgenArguments(arguments);
}

// Joins two argument lists. The first is taken by value, so the result is a new list; it is used
// to put "play" before a table's options.
Arguments operator+(Arguments first, const Arguments& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Joins arguments with single spaces, for readable failure messages.
std::string shown(const Arguments& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
  return text;
}

// Every tone option in one command line, with values the window could hold.
TEST(QuorgenOptions, TakesEveryToneOptionAsTheWindowWouldShowIt) {
  const ParsedCommandLine p = parse(
      {"play",     "--init", "20,5",    "--sweep",   "--final",    "5000",          "--linear",
       "--period", "7",      "--level", "80",        "--waveform", "triangular",    "--pulses",
       "4",        "--duty", "25",      "--offset",  "--loop",     "2.5",           "--bandwidth",
       "5512.5",   "--bits", "8",       "--buffers", "2",          "--buffer-size", "64536",
       "--device", "1"});
  ASSERT_TRUE(p.ok) << p.error;
  const QuorgenRequest& r = p.request;
  EXPECT_EQ(r.command, QuorgenCommand::Play);
  EXPECT_EQ(r.init, "20,5");  // texts stay as typed; the engine reads them
  EXPECT_TRUE(r.sweep);
  EXPECT_EQ(r.final, "5000");
  // --linear, given after --sweep, leaves logarithmic false.
  EXPECT_EQ(r.logarithmic, false);
  EXPECT_EQ(r.period, "7");
  EXPECT_EQ(r.level, "80");
  // The waveform comes back as its place in the list sine, square, triangular, so triangular is 2.
  EXPECT_EQ(r.waveform, 2);
  EXPECT_EQ(r.pulses, "4");
  EXPECT_EQ(r.duty, "25");
  EXPECT_TRUE(r.offset);
  EXPECT_EQ(r.loopSeconds, 2.5);
  // Bandwidth, bits, buffers and buffer size come back as numbers other than those typed. 5512.5
  // Hz gives 0, 8 bits 0, 2 buffers 0 and 64536 gives 4, while the device keeps the number typed.
  EXPECT_EQ(r.bandwidth, 0);
  EXPECT_EQ(r.bits, 0);
  EXPECT_EQ(r.buffers, 0);
  EXPECT_EQ(r.bufferSize, 4);
  EXPECT_EQ(r.device, 1);
}

// Only the command and the output are given. Every optional value stays empty, zero or false, so
// the window's defaults apply.
TEST(QuorgenOptions, LeavesUnsetOptionsToTheWindowsDefaults) {
  const ParsedCommandLine p = parse({"render", "-o", "out.wav"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.request.command, QuorgenCommand::Render);
  EXPECT_EQ(p.request.output, "out.wav");
  // freq is an optional and tests false when unset; the rest test false at zero.
  EXPECT_FALSE(p.request.freq || p.request.bandwidth || p.request.loopSeconds ||
               p.request.logarithmic || p.request.device);
  EXPECT_FALSE(p.request.sweep || p.request.offset);
}

// render takes a script with --length in seconds, and the other settings as for a tone.
TEST(QuorgenOptions, TakesAScriptWithItsSettingsAndTheLengthOfARender) {
  const ParsedCommandLine p = parse({"render", "tones.qvs", "-o", "tones.wav", "--length", "90.5",
                                     "--bits", "8", "--level", "70"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.request.command, QuorgenCommand::Render);
  EXPECT_EQ(p.request.script, "tones.qvs");
  EXPECT_EQ(p.request.lengthSeconds, 90.5);
  EXPECT_EQ(p.request.bits, 0);
  EXPECT_EQ(p.request.level, "70");
  // check reads its script after its options too, and 48000 Hz gives bandwidth 4.
  const ParsedCommandLine check = parse({"check", "--bandwidth", "48000", "tones.qvs"});
  ASSERT_TRUE(check.ok) << check.error;
  EXPECT_EQ(check.request.command, QuorgenCommand::Check);
  EXPECT_EQ(check.request.bandwidth, 4);
}

// Each case gives only a part of the error, so short reasons such as "bogus" or "freq" need only
// appear in the message.
TEST(QuorgenOptions, RefusesWhatTheWindowCouldNotBeToldWithAReason) {
  const std::vector<std::pair<Arguments, std::string>> cases{
      {{}, "a command is needed"},
      {{"sing"}, "unknown command"},
      {{"play", "a.qvs", "b.qvs"}, "only one script"},
      {{"devices", "a.qvs"}, "devices takes no script"},
      {{"check"}, "check needs a SCRIPT"},
      {{"check", "a.qvs", "--level", "5"}, "check takes no options but --bandwidth"},
      {{"check", "a.qvs", "-o", "x.wav"}, "-o is for render and ir only"},
      {{"render", "a.qvs", "-o", "x.wav", "--length", "0"}, "--length needs a positive number"},
      {{"play", "a.qvs", "--length", "5"}, "--length is for render of a script only"},
      {{"render", "-o", "x.wav", "--length", "5"}, "--length is for render of a script only"},
      {{"play", "a.qvs", "--loop", "5"}, "--loop is for one tone"},
      {{"play", "--bogus"}, "bogus"},
      {{"play", "--freq"}, "freq"},
      {{"play", "--bandwidth", "88200"}, "--bandwidth must be one of"},
      {{"play", "--bits", "32"}, "--bits must be one of 8, 16, 24, not '32'"},
      {{"play", "--bits", "16", "--float"}, "--float and --bits exclude each other"},
      {{"play", "--buffers", "5"}, "--buffers must be one of"},
      {{"play", "--buffer-size", "65536"}, "--buffer-size must be one of"},
      {{"play", "--waveform", "saw"}, "--waveform must be one of sine, square, triangular"},
      {{"play", "--loop", "0"}, "--loop needs a positive number"},
      {{"play", "--loop", "soon"}, "--loop needs a positive number"},
      {{"play", "--log", "--linear"}, "exclude each other"},
      {{"play", "--device", "-1"}, "--device needs an item number"},
      {{"render"}, "render needs -o FILE"},
      {{"render", "-o", "x.wav", "--device", "0"}, "--device is for play only"},
      {{"play", "-o", "x.wav"}, "-o is for render and ir only"},
      {{"devices", "--freq", "1"}, "devices takes no tone options"},
      {{"devices", "--a4", "432"}, "devices takes no tone options"},
      {{"play", "--a4", "480.5"}, "--a4 needs 400 to 480 Hz, not '480.5'"},
      {{"play", "--a4", "A4"}, "--a4 needs 400 to 480 Hz"},
      // A page's fields that the other page would leave unheard.
      {{"play", "--sweep", "--freq", "440"}, "--freq is the frequency of a constant tone"},
      {{"play", "--init", "20"}, "--init is a frequency of a sweep: add --sweep"},
      {{"render", "-o", "x.wav", "--final", "20"}, "--final is a frequency of a sweep"},
  };
  for (const auto& [arguments, reason] : cases) {
    const ParsedCommandLine p = parse(arguments);
    EXPECT_FALSE(p.ok) << shown(arguments);
    EXPECT_NE(p.error.find(reason), std::string::npos) << shown(arguments) << ": " << p.error;
  }
}

// What the window's spin ranges hold, and the frequencies its apply accepts at the chosen
// bandwidth, pass; anything the window would refuse or correct is refused, never played.
TEST(QuorgenOptions, RefusesToneValuesOutsideTheWindowsRangesNamingTheRange) {
  // Each case lists parts the error must all hold: the option with its value quoted, and the range
  // it broke. At the default --bandwidth 11025 a frequency must lie strictly between 0 and 11025
  // Hz.
  const std::vector<std::pair<Arguments, std::vector<std::string>>> refused{
      {{"--freq", "11025"}, {"--freq '11025'", "above 0 and below 11025 Hz at --bandwidth 11025"}},
      {{"--freq", "abc"}, {"--freq 'abc'", "below 11025 Hz"}},
      {{"--freq", "0"}, {"--freq '0'"}},
      {{"--sweep", "--init", "20", "--final", "20000", "--period", "10"},
       {"--final '20000'", "below 11025 Hz"}},
      {{"--bandwidth", "5512.5", "--sweep", "--init", "5512.5"},
       {"--init '5512.5'", "below 5512.5 Hz at --bandwidth 5512.5"}},
      {{"--period", "0"}, {"--period '0'", "whole number of seconds from 1 to 120"}},
      {{"--period", "121"}, {"--period '121'"}},
      {{"--period", "3.5"}, {"--period '3.5'"}},
      {{"--level", "101"}, {"--level '101'", "whole number from 0 to 100"}},
      {{"--level", "-1"}, {"--level '-1'"}},
      {{"--level", "50.5"}, {"--level '50.5'"}},
      {{"--pulses", "121"}, {"--pulses '121'", "whole number from 0 to 120"}},
      {{"--pulses", "-1"}, {"--pulses '-1'"}},
      {{"--duty", "0.5"}, {"--duty '0.5'", "from 1 to 100"}},
      {{"--duty", "101"}, {"--duty '101'"}},
      {{"--duty", "0,5"}, {"--duty '0,5'", "from 1 to 100"}},
      {{"--duty", "1,2.5"}, {"--duty '1,2.5'"}},
      // Found by fuzzing: above 0, but nothing once divided by the sample rate.
      {{"--bandwidth", "22050", "--sweep", "--init", "1e-45"}, {"--init '1e-45'"}},
  };
  for (const auto& [options, reasons] : refused) {
    // Every table entry is run after "play".
    const ParsedCommandLine p = parse(Arguments{"play"} + options);
    EXPECT_FALSE(p.ok) << shown(options);
    for (const std::string& reason : reasons) {
      EXPECT_NE(p.error.find(reason), std::string::npos) << shown(options) << ": " << p.error;
    }
  }

  // Values on the edges of each range pass. 11024.9 is just under the 11025 Hz bound, 20000 Hz is
  // allowed once the bandwidth is 22050, and period, level, pulses and duty are tried at both
  // ends.
  const std::vector<Arguments> accepted{
      {"--freq", "11024.9"},
      {"--freq", "12,5"},
      {"--bandwidth", "22050", "--sweep", "--init", "20", "--final", "20000", "--period", "10"},
      {"--bandwidth", "5512.5"},  // the defaults above it are held below it, as in the window
      {"--period", "1", "--level", "0", "--pulses", "0", "--duty", "1"},
      {"--period", "120", "--level", "100", "--pulses", "120", "--duty", "100"},
      {"--duty", "33.3"},
  };
  for (const Arguments& options : accepted) {
    const ParsedCommandLine p = parse(Arguments{"play"} + options);
    EXPECT_TRUE(p.ok) << shown(options) << ": " << p.error;
  }
}

// As in the window's frequency fields, a decimal comma is a decimal point in every number.
TEST(QuorgenOptions, TakesADecimalCommaWhereverANumberIsGiven) {
  // Duty stays as typed, comma and all, while loop and bandwidth are read as numbers. "1,5" gives
  // 1.5, and "5512,5" gives the same 0 as 5512.5.
  const ParsedCommandLine p =
      parse({"play", "--pulses", "4", "--duty", "50,5", "--loop", "1,5", "--bandwidth", "5512,5"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.request.duty, "50,5");
  EXPECT_EQ(p.request.loopSeconds, 1.5);
  EXPECT_EQ(p.request.bandwidth, 0);
  // A render of a script parses with a comma frequency, and "2,5" gives a length of 2.5 seconds.
  const ParsedCommandLine render =
      parse({"render", "a.qvs", "-o", "a.wav", "--length", "2,5", "--freq", "12,5"});
  ASSERT_TRUE(render.ok) << render.error;
  EXPECT_EQ(render.request.lengthSeconds, 2.5);
}

TEST(QuorgenOptions, HelpNamesEveryOptionWithItsControl) {
  // --help alone gives the Help command.
  EXPECT_EQ(parse({"--help"}).request.command, QuorgenCommand::Help);
  // Read as running text: a name may be wrapped onto the next line.
  std::string help;
  // Turns each run of spaces and new lines into one space and drops leading ones. So "the
  // Frequency", a new line, indentation and "field" read as "the Frequency field".
  for (const char c : quorgenHelp()) {
    const bool space = c == ' ' || c == '\n';
    if (!space || (!help.empty() && help.back() != ' ')) help += space ? ' ' : c;
  }
  // Each option must appear along with the window control it stands for, as must the commands and
  // the notes on Ctrl+C and the decimal separator.
  for (const char* expected : {"--freq",
                               "the Frequency field",
                               "--sweep",
                               "the Frequency Sweep page",
                               "--init",
                               "the Initial Frequency field",
                               "--final",
                               "the Final Frequency field",
                               "--log",
                               "--linear",
                               "Logarithmic Sweep",
                               "--period",
                               "the Period field",
                               "--level",
                               "the Level field",
                               "--waveform",
                               "the Wave Form list",
                               "--pulses",
                               "the Pulses/sec field",
                               "--duty",
                               "the Duty Cycle field",
                               "--offset",
                               "the Positive offset check box",
                               "--loop",
                               "the Loop check box",
                               "--bandwidth",
                               "the Bandwidth list",
                               "--bits",
                               "the Signal resolution list",
                               "--buffers",
                               "the Signal Buffers list",
                               "--buffer-size",
                               "the Buffer Size list",
                               "--device",
                               "the Device list",
                               "--output",
                               "--type",
                               "--length",
                               "play",
                               "render",
                               "check",
                               "devices",
                               "SCRIPT",
                               "Ctrl+C",
                               "decimal separator"})
    EXPECT_NE(help.find(expected), std::string::npos) << expected;
  // The names a user never sees.
  for (const char* internal : {"fEdit", "fInit", "fFinal", "Duration", "Amplitude", "WaveForm",
                               "DutyCycle", "chkPositiveOffset", "chkLoop", "FSList",
                               "cboSoundQuality", "BufferSizeEdit", "WaveDevice"})
    EXPECT_EQ(help.find(internal), std::string::npos) << internal;
}

// The ways of writing an option and of placing it that users type, each read alike.
TEST(QuorgenOptions, ReadsEveryWayOfWritingAndPlacingAnOption) {
  // Each row gives arguments and the command, script, frequency and output they must yield;
  // nullopt means no --freq was read. The rows cover a value after "=" or as the next argument,
  // one dash or two, options before the command, and a repeated --freq whose last value wins. They
  // also cover "--" ending the options, and an -o value that starts with a dash.
  const struct {
    Arguments arguments;
    QuorgenCommand command;
    std::string script;
    std::optional<std::string> freq;
    std::string output;
  } cases[]{
      {{"play", "--freq=440"}, QuorgenCommand::Play, "", "440", ""},
      {{"play", "-freq", "440"}, QuorgenCommand::Play, "", "440", ""},
      {{"play", "-freq=440"}, QuorgenCommand::Play, "", "440", ""},
      {{"--freq", "440", "play"}, QuorgenCommand::Play, "", "440", ""},
      {{"play", "a.qvs", "--freq", "440"}, QuorgenCommand::Play, "a.qvs", "440", ""},
      {{"play", "--freq", "1", "a.qvs", "--freq", "440"}, QuorgenCommand::Play, "a.qvs", "440", ""},
      {{"play", "--", "-a.qvs"}, QuorgenCommand::Play, "-a.qvs", std::nullopt, ""},
      {{"render", "--output=x.wav"}, QuorgenCommand::Render, "", std::nullopt, "x.wav"},
      {{"render", "-o=x.wav"}, QuorgenCommand::Render, "", std::nullopt, "x.wav"},
      {{"render", "-output", "x.wav"}, QuorgenCommand::Render, "", std::nullopt, "x.wav"},
      {{"render", "-o", "-x.wav"}, QuorgenCommand::Render, "", std::nullopt, "-x.wav"},
      {{"-h"}, QuorgenCommand::Help, "", std::nullopt, ""},
      {{"play", "-help"}, QuorgenCommand::Help, "", std::nullopt, ""},
      {{"--version"}, QuorgenCommand::Version, "", std::nullopt, ""},
  };
  // ASSERT stops at the first row that does not parse.
  for (const auto& c : cases) {
    const ParsedCommandLine p = parse(c.arguments);
    ASSERT_TRUE(p.ok) << shown(c.arguments) << ": " << p.error;
    EXPECT_EQ(p.request.command, c.command) << shown(c.arguments);
    EXPECT_EQ(p.request.script, c.script) << shown(c.arguments);
    EXPECT_EQ(p.request.freq, c.freq) << shown(c.arguments);
    EXPECT_EQ(p.request.output, c.output) << shown(c.arguments);
  }
}

// Some users set POSIXLY_CORRECT for other programs; quorgen's options still follow the script.
TEST(QuorgenOptions, OptionsFollowTheScriptUnderPosixlyCorrect) {
  // Set just for this parse and unset before any ASSERT could end the test, so later tests never
  // see it.
  ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
  const ParsedCommandLine p = parse({"play", "a.qvs", "--level", "70"});
  unsetenv("POSIXLY_CORRECT");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.request.script, "a.qvs");
  EXPECT_EQ(p.request.level, "70");
}

TEST(QuorgenOptions, NamesTheOptionThatCannotBeRead) {
  // The message quotes the option as typed. A flag given "=yes" is refused, and "-ox.wav" is one
  // unknown option rather than -o with an attached value. "--b" is a prefix of three options,
  // which are listed, and "--freq=" gives an empty value instead of taking the next argument.
  const std::vector<std::pair<Arguments, std::string>> cases{
      {{"play", "--freq", "440", "--level"}, "missing value after '--level'"},
      {{"render", "x.qvs", "-o"}, "missing value after '-o'"},
      {{"play", "--sweep=yes"}, "unexpected value after '--sweep'"},
      {{"play", "-ox.wav"}, "unknown option '-ox.wav'"},
      {{"play", "--b", "8"}, "ambiguous option '--b': --bandwidth, --bits, --buffers"},
      {{"play", "--freq="}, "--freq ''"},  // an empty value, not the next argument
  };
  for (const auto& [arguments, reason] : cases) {
    const ParsedCommandLine p = parse(arguments);
    EXPECT_FALSE(p.ok) << shown(arguments);
    EXPECT_NE(p.error.find(reason), std::string::npos) << shown(arguments) << ": " << p.error;
  }
}

// Tests, the fuzz harness and the soak bench parse many command lines in one process: what a
// parse leaves behind, even one cut short inside an argument, never reaches the next.
TEST(QuorgenOptions, EachParseStartsAfresh) {
  // Each line stops a parse at a different point: an unknown short option inside an argument, a
  // value missing at the end, options ended by "--", and --help.
  const Arguments interrupted[]{
      {"play", "-:x", "--freq", "5"},
      {"play", "--freq"},
      {"play", "b.qvs", "--", "c.qvs"},
      {"render", "-o", "x.wav", "--help"},
  };
  for (const Arguments& first : interrupted) {
    // The result is dropped; only what the parse might leave behind matters.
    parse(first);
    // The same command line must then parse as it would have first.
    const ParsedCommandLine p = parse({"play", "a.qvs", "--level", "70"});
    ASSERT_TRUE(p.ok) << "after " << shown(first) << ": " << p.error;
    EXPECT_EQ(p.request.script, "a.qvs") << "after " << shown(first);
    EXPECT_EQ(p.request.level, "70") << "after " << shown(first);
  }
}

TEST(QuorgenOptions, HelpFitsEightyColumns) {
  const std::string help = quorgenHelp();
  size_t start = 0;
  // Each line, without its new line, must be at most 79 characters long.
  for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    EXPECT_LT(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
  // After the loop `start` is one past the last new line, so it equals the size only when the text
  // ends in one.
  EXPECT_EQ(start, help.size()) << "the help ends with a new line";
}

}  // namespace
}  // namespace quor::tools
