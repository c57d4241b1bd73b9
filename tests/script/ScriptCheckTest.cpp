// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a script without playing it: its findings, and how the first pass of a run
// ends.
#include <gtest/gtest.h>

#include "ScriptCheck.h"
#include "ScriptText.h"

namespace quor {
// A finding in a failure message as the check prints it.
void PrintTo(const ScriptFinding& f, std::ostream* os) {
  *os << formatFinding("", f);
}
}  // namespace quor

namespace quor::testing {
namespace {

ScriptFinding E(int line, std::string message) {
  return {ScriptFinding::Severity::Error, line, std::move(message)};
}
// The warning counterpart of E. Warnings name values that still play or that are ignored, while
// errors name what the run refuses or stops on.
ScriptFinding W(int line, std::string message) {
  return {ScriptFinding::Severity::Warning, line, std::move(message)};
}

// One script for the parameterized check. The expected findings must match in count, order and
// exact text, and the line of a finding can repeat when one line has several.
struct CheckCase {
  const char* name;
  const char* script;
  std::vector<ScriptFinding> findings;
  // Bandwidth is passed as text, the way the window's field holds it. Most cases use 11025, and a
  // few widen it to "22050" or narrow it to "5512.5" to move the frequency limit in the messages.
  const char* bandwidth = "11025";
};

// Googletest calls this to print a parameter in failure output and test listings. Printing only
// the name keeps a long script and its findings out of the report.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// Parameterized over CheckCase; each value in the instantiation below becomes its own test named
// by CheckCase::name.
class ScriptCheckFindings : public ::testing::TestWithParam<CheckCase> {};

// The whole findings vector is compared with EXPECT_EQ, so a missing, extra or reordered finding
// fails. ScriptFinding's PrintTo then shows each side as the check formats it.
TEST_P(ScriptCheckFindings, AreReportedOnTheirLinesWithTheExactText) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(checkScript(scriptLinesOf(c.script), c.bandwidth).findings, c.findings);
}

// Shared wording of the period rule. It appears both as an error, when the field cannot be read as
// a period, and as a warning after kBeyond, when the value plays anyway.
const char* const kPeriodRule = "the period must be a whole number of seconds from 1 to 120";
const char* const kDutyRule =
    "the duty cycle must be a number from 1 to 100 per cent, written with a decimal point";
// Joins a field and its rule in warnings for values outside the window's spin ranges that the run
// still plays. See ValuesBeyondTheSpinRangesStillPlay, where 300 s, 200 pulses and 150 per cent
// duty each get one.
const std::string kBeyond = " plays as written, beyond the window's range: ";
// Joins the check's own explanation to the error text the run would show, quoted, when that line
// stops it. Errors without this tail name a bad value that the run does not stop on, for example
// the second bad frequency of a line whose first one already stops the run.
const std::string kStops = ": the run stops with ";
// The lambda names each instance after CheckCase::name. Googletest accepts only letters, digits
// and underscores in such names, so the names are written in CamelCase.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptCheckFindings,
    ::testing::Values(
        CheckCase{"TheLanguagesExample",
                  "rem warm-up\ntone 440 5 0 50 100\ndelay 2\nsweep 100 1000 10 0 50 90 1\n"
                  "sweep 200 300 4 2 25 100 0\ntone 7,83 60 10 50 100\npause\nend\n",
                  {}},
        CheckCase{"CommentsWithAnySpacing", "rem  two  spaces\ttab\nend", {}},
        CheckCase{"CapitalLetter",
                  "Tone 440 3 0 50 100\nend",
                  {E(1, "'Tone' is no command: command words are lower case (\"tone\")")}},
        CheckCase{"TabAfterTheWord",
                  "tone\t440 3 0 50 100\nend",
                  {E(1,
                     "a tab after \"tone\" makes 'tone\\t440' one word, which is no command: "
                     "separate them with a space")}},
        CheckCase{"UnknownWord",
                  "play 440\nend",
                  {E(1,
                     "'play' is no command: a line starts with tone, sweep, esweep, delay, "
                     "pause, channels, fade, wave, rem, repeat or end")}},
        CheckCase{"NoteNamesAndFades",
                  "fade 10\ntone C#5 3 0 50 100\nsweep A2 Bb6-10c 4 0 50 100 1\nfade 0\ntone A9 3 "
                  "0 50 100\nend",
                  {E(5,
                     "frequency 'A9': a frequency must be a number above 0 and below 11025 Hz "
                     "at bandwidth 11025: the run stops with \"A9 (14080 Hz) is not below the "
                     "bandwidth, 11025 Hz: choose a higher bandwidth\"")}},
        CheckCase{"AFadeOutOfRange",
                  "fade 1001\nend",
                  {E(1,
                     "milliseconds '1001': a fade is 0 (none) or 1 to 1000 milliseconds; the "
                     "run stops with \"A fade is 0 (none) or 1 to 1000 milliseconds; line 1\"")}},
        CheckCase{"WavesBetweenTones",
                  "wave pink\ntone 440 3\nwave band\ntone 440 3\nwave triangular 2\nend",
                  {W(5, "not used by wave: '2'")}},
        CheckCase{"AnUnknownWave",
                  "wave\nwave purple\nwave\nend",
                  {E(1,
                     "no wave (field 2): the waves are sine, square, triangle, white, pink, "
                     "brown or band; the run stops with \"The wave \"\" in line 1 is none of "
                     "sine, square, triangle, white, pink, brown and band\""),
                   E(2,
                     "wave 'purple': the waves are sine, square, triangle, white, pink, brown or "
                     "band; the run stops with \"The wave \"purple\" in line 2 is none of sine, "
                     "square, triangle, white, pink, brown and band\""),
                   W(3,
                     "fields missing from this line carry over from earlier lines: wave "
                     "'purple' (line 2)"),
                   E(3,
                     "wave 'purple': the waves are sine, square, triangle, white, pink, brown or "
                     "band; the run stops with \"The wave \"purple\" in line 3 is none of sine, "
                     "square, triangle, white, pink, brown and band\"")}},
        CheckCase{"SynchronizedSweep", "esweep 100 1000 2 0 50 90\nend", {}},
        CheckCase{"SynchronizedSweepTakesNoLaw",
                  "esweep 100 1000 2 0 50 90 1\nend",
                  {W(1, "not used by esweep: '1'")}},
        CheckCase{"FallingSynchronizedSweep",
                  "esweep 1000 100 2 0 50 90\nend",
                  {E(1,
                     "the run stops with \"A synchronized sweep rises: choose a final "
                     "frequency above the initial one\"")}},
        CheckCase{"ChannelsBetweenTones",
                  "channels left\ntone 440 3\nchannels binaural 7,5\ntone 440 3\nchannels mono\n"
                  "end",
                  {}},
        CheckCase{"ChannelsOfAnUnknownMode",
                  "channels sideways\nchannels\nend",
                  {E(1,
                     "channels 'sideways': the channels are mono, left, right, both, inverted or "
                     "binaural; the run stops at this line"),
                   E(2,
                     "no channels (field 2): the channels are mono, left, right, both, inverted "
                     "or binaural; the run stops at this line")}},
        CheckCase{"BinauralBeatCarriedOverOrBeyondItsRange",
                  "tone 440 5\nchannels binaural\nchannels binaural 200\nchannels left 4\nend",
                  {W(2,
                     "fields missing from this line carry over from earlier lines: beat '5' "
                     "(line 1)"),
                   E(3,
                     "beat '200': a beat is a number from 0.1 to 100 Hz; the window holds it "
                     "within them, and plays 4 Hz for no number"),
                   W(4, "not used by channels: '4'")}},
        CheckCase{"BinauralRightChannelNotBelowTheBandwidth",
                  "channels binaural 4\ntone 11023 3\nchannels both\ntone 11023 3\nend",
                  {E(2,
                     "the run stops with \"Binaural: the right channel's 11027 Hz is not below "
                     "the bandwidth, 11025 Hz: choose a higher bandwidth\"")}},
        CheckCase{"BlankLineAndLineOfBlanks",
                  "tone 440 1 0 50 100\n\n \t \nend",
                  {E(2,
                     "a blank line stops the run with \"An invalid script command was found "
                     "in line 2\""),
                   E(3,
                     "a blank line stops the run with \"An invalid script command was found "
                     "in line 3\"")}},
        CheckCase{"NoEnd",
                  "tone 440 1 0 50 100\r\n",
                  {E(1,
                     "the script ends without \"end\" or \"repeat\": the run stops with \"An "
                     "invalid script command was found in line 2\"")}},
        CheckCase{"Empty",
                  "",
                  {E(1,
                     "the script is empty: the run stops with \"An invalid script command was "
                     "found in line 1\"")}},
        CheckCase{"TwoSpacesShiftTheArguments",
                  "tone 440 1  0 50 100\nend",
                  {W(1,
                     "two spaces in a row leave field 4 empty: every argument after it moves "
                     "one field on"),
                   W(1, "not used by tone: '100'")}},
        CheckCase{"SweepFieldsCarriedIntoATone",
                  "sweep 100 1000 10 0 50 90 1\ntone 440\nend",
                  {W(2,
                     "fields missing from this line carry over from earlier lines: period "
                     "'1000' (line 1), pulses per second '10' (line 1), duty cycle '0' (line "
                     "1), level '50' (line 1)"),
                   W(2, "period '1000'" + kBeyond + kPeriodRule),
                   W(2, "duty cycle '0'" + kBeyond + kDutyRule)}},
        CheckCase{"CommentWordsCarriedIntoADelay",
                  "rem wait a while\ndelay\nend",
                  {W(2,
                     "fields missing from this line carry over from earlier lines: seconds "
                     "'wait' (line 1)"),
                   E(2,
                     "seconds 'wait': a delay lasts a whole number of seconds; the run stops "
                     "with \"'wait' is not a valid integer value\"")}},
        CheckCase{"TextAfterTheNinthSpace",
                  "tone 440 1 0 50 100 a b c d e\nend",
                  {W(1, "the text after the ninth space is ignored: 'd e'"),
                   W(1, "not used by tone: 'a' 'b' 'c'")}},
        CheckCase{"DelaysOfNoWholeNumber",
                  "delay\ndelay 1.5\ndelay 0\nend",
                  {E(1,
                     "no seconds (field 2): a delay lasts a whole number of seconds; the run "
                     "stops with \"'' is not a valid integer value\""),
                   E(2,
                     "seconds '1.5': a delay lasts a whole number of seconds; the run stops "
                     "with \"'1.5' is not a valid integer value\""),
                   W(3, "seconds '0': a delay of 0 seconds or less lasts one step of 0.1 s")}},
        CheckCase{"FirstLineWithoutAPeriod",
                  "tone 440\nend",
                  {E(1, std::string("no period (field 3): ") + kPeriodRule)}},
        CheckCase{"ValuesTheWindowDoesNotTakeAsWritten",
                  "tone 11025 1\ntone abc 3\ntone 440 3,5\ntone 440 3 0 50 150\n"
                  "tone 440 3 0 50 50.5\ntone 440 3 30000 50 100\ntone 440 3 5 33,3 100\n"
                  "tone 440 3 -1 50 100\nend",
                  {E(1,
                     "frequency '11025': a frequency must be a number above 0 and below 11025 "
                     "Hz at bandwidth 11025" +
                         kStops +
                         "\"11025 Hz is not below the bandwidth, 11025 Hz: choose a higher "
                         "bandwidth\""),
                   E(2,
                     "frequency 'abc': a frequency must be a number above 0 and below 11025 Hz "
                     "at bandwidth 11025"),
                   E(3, std::string("period '3,5': ") + kPeriodRule),
                   E(4, "level '150': the level must be a whole number from 0 to 100"),
                   E(5, "level '50.5': the level must be a whole number from 0 to 100"),
                   E(6,
                     "pulses per second '30000': the pulses per second must be a whole number "
                     "from 0 to 120"),
                   E(7, std::string("duty cycle '33,3': ") + kDutyRule),
                   E(8,
                     "pulses per second '-1': the pulses per second must be a whole number "
                     "from 0 to 120")}},
        CheckCase{"ValuesBeyondTheSpinRangesStillPlay",
                  "tone 440 300 200 150 100\nend",
                  {W(1, "period '300'" + kBeyond + kPeriodRule),
                   W(1, "pulses per second '200'" + kBeyond +
                            "the pulses per second must be a whole number from 0 to 120"),
                   W(1, "duty cycle '150'" + kBeyond + kDutyRule)},
                  "22050"},
        CheckCase{"FrequencyBelowAWiderBandwidth", "tone 11025 1\nend", {}, "22050"},
        CheckCase{"SweepLawOtherThanOneOrZero",
                  "sweep 100 1000 3 0 50 100 log\nend",
                  {W(1,
                     "sweep law 'log': only \"1\" sweeps logarithmically, anything else "
                     "linearly")}},
        CheckCase{"RepeatWithoutSound",
                  "rem nothing\npause\nrepeat",
                  {E(3,
                     "the script repeats without a tone, sweep or delay before this line: it "
                     "runs for ever and plays nothing")}},
        CheckCase{"LinesAfterTheEnd",
                  "end\nrem notes after the end\n\ntone 440 1\nfoo\n",
                  {W(4, "never played: the run does not get past line 1 (end)")}},
        // The start is refused and the run ends there: the later lines are not played.
        CheckCase{"SweepFinalOutOfRangeStopsTheRun",
                  "sweep 100 20000 3 0 50 100 1\ntone 440 3 0 50 100\ntone 880 3 0 50 100\n"
                  "sweep 100 1000 3 0 50 100 1\ntone 440 3 0 50 100\nend",
                  {E(1,
                     "final frequency '20000': a frequency must be a number above 0 and below "
                     "11025 Hz at bandwidth 11025" +
                         kStops +
                         "\"Final Frequency: 20000 Hz is not below the bandwidth, 11025 Hz: "
                         "choose a higher bandwidth\"")}},
        CheckCase{"ToneOutOfRangeStopsTheRun",
                  "tone 11025 1 0 50 100\nsweep 100 1000 3 0 50 100 1\nend",
                  {E(1,
                     "frequency '11025': a frequency must be a number above 0 and below 11025 "
                     "Hz at bandwidth 11025" +
                         kStops +
                         "\"11025 Hz is not below the bandwidth, 11025 Hz: choose a higher "
                         "bandwidth\"")}},
        // The run names the first field out of range; an empty final frequency becomes 10000.
        CheckCase{"TheRunSaysTheFirstFieldOutOfRange",
                  "sweep 0 20000 3\nsweep 100  3\nend",
                  {E(1,
                     "initial frequency '0': a frequency must be a number above 0 and below "
                     "5512.5 Hz at bandwidth 5512.5" +
                         kStops +
                         "\"Initial Frequency: 0 Hz is not above 0 Hz: choose a "
                         "higher frequency\""),
                   E(1,
                     "final frequency '20000': a frequency must be a number above 0 and below "
                     "5512.5 Hz at bandwidth 5512.5"),
                   W(2,
                     "two spaces in a row leave field 3 empty: every argument after it moves "
                     "one field on"),
                   E(2,
                     "no final frequency (field 3): a frequency must be a number above 0 and "
                     "below 5512.5 Hz at bandwidth 5512.5" +
                         kStops +
                         "\"Final Frequency: 10000 Hz is not below the bandwidth, 5512.5 Hz: "
                         "choose a higher bandwidth\"")},
                  "5512.5"},
        CheckCase{"SweepWithinAWiderBandwidth",
                  "sweep 100 20000 3 0 50 100 1\ntone 440 3 0 50 100\nend",
                  {},
                  "22050"},
        CheckCase{"InvalidLastLineIsAllTheRunMeets",
                  "tone 440 1 0 50 100\nEND\n",
                  {E(2, "'END' is no command: command words are lower case (\"end\")")}},
        CheckCase{"DelayThatStopsTheRunIsAllItMeets",
                  "delay 1.5",
                  {E(1,
                     "seconds '1.5': a delay lasts a whole number of seconds; the run stops "
                     "with \"'1.5' is not a valid integer value\"")}},
        CheckCase{"ArgumentsNoCommandReads",
                  "pause now\ndelay 1 2\nend",
                  {W(1, "not used by pause: 'now'"), W(2, "not used by delay: '2'")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected summary of a run's first pass. It gives how the pass ends, at which line, how many
// seconds it plays and whether anything in it sounds.
struct PassCase {
  const char* name;
  const char* script;
  // End, Repeat or Invalid. Invalid also covers a start that is refused and a conversion error,
  // since those end the run at their line.
  ScriptPass::Ending ending;
  int endingLine;
  // Sum of the line durations up to the ending. For example, End is tone 5 + delay 2 + sweep 10 =
  // 17; the repeat after end is never reached.
  double seconds;
  // Whether the pass holds a line that plays for some time. NoEnd, with only a comment, is the
  // case that gives false.
  bool sounds;
};

// Prints only the case name, for the same reason as CheckCase's PrintTo.
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

// Parameterized over PassCase, with the bandwidth fixed at "11025" in the test body.
class ScriptCheckPass : public ::testing::TestWithParam<PassCase> {};

// A render writes the whole pass in one format: two channels once any line of it asks for them.
TEST(ScriptCheckChannels, APassOfTwoChannelsIsKnownBeforeItPlays) {
  // A mono-only pass stays single-channel, so a render can write one channel.
  EXPECT_FALSE(
      checkScript(scriptLinesOf("tone 440 3\nchannels mono\nend"), "11025").pass.twoChannels);
  // One channels right line anywhere in the pass makes the whole pass two-channel. This holds even
  // though a later line returns to mono and the script repeats.
  EXPECT_TRUE(checkScript(scriptLinesOf("tone 440 3\nchannels right\ntone 440 3\nchannels mono\n"
                                        "repeat"),
                          "11025")
                  .pass.twoChannels);
  // A channels line after end lies outside the first pass, so it does not make the pass
  // two-channel.
  EXPECT_FALSE(
      checkScript(scriptLinesOf("tone 440 3\nend\nchannels left"), "11025").pass.twoChannels);
}

// How a run's first pass ends decides whether a render needs a length, and its seconds are
// what a progress bar counts towards.
TEST_P(ScriptCheckPass, EndsWhereTheRunWouldAndCountsItsSeconds) {
  // Each field of the pass is checked separately, so a failure names the one that differs.
  const PassCase& c = GetParam();
  const ScriptPass pass = checkScript(scriptLinesOf(c.script), "11025").pass;
  EXPECT_EQ(pass.ending, c.ending);
  EXPECT_EQ(pass.endingLine, c.endingLine);
  // EXPECT_DOUBLE_EQ allows a few units in the last place. A sum such as Repeat's 0.1 + 3 can then
  // match 3.1 written as a literal.
  EXPECT_DOUBLE_EQ(pass.seconds, c.seconds);
  EXPECT_EQ(pass.sounds, c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptCheckPass,
    ::testing::Values(PassCase{"End", "tone 440 5 0 50 100\ndelay 2\nsweep 1 9 10\nend\nrepeat",
                               ScriptPass::Ending::End, 4, 17, true},
                      PassCase{"Repeat", "delay 0\ntone 440 3\nrepeat\nend",
                               ScriptPass::Ending::Repeat, 3, 3.1, true},
                      PassCase{"InvalidLineFirst", "tone 440 3\nTone 440 3\nrepeat",
                               ScriptPass::Ending::Invalid, 2, 3, true},
                      PassCase{"NoEnd", "rem\n", ScriptPass::Ending::Invalid, 2, 0, false},
                      // 87 cycles of 100 Hz: the period adapts to 44172 samples.
                      PassCase{"SynchronizedSweepLastsItsAdaptedPeriod", "esweep 100 1000 2\nend",
                               ScriptPass::Ending::End, 2, 44172.0 / 22050, true},
                      PassCase{"BareDelayTakesTheFrequency", "tone 440 5 0 50 100\ndelay\nend",
                               ScriptPass::Ending::End, 3, 445, true},
                      // The run stops at the delay with the conversion error: it never repeats.
                      PassCase{"DelayThatIsNoWholeNumber", "tone 440 2\ndelay 1.5\nrepeat",
                               ScriptPass::Ending::Invalid, 2, 2, true},
                      // A start that is refused or fails ends the run: it never repeats.
                      PassCase{"FrequencyNotBelowTheBandwidth",
                               "tone 440 2\nsweep 100 15000 3\ntone 440 2\nrepeat",
                               ScriptPass::Ending::Invalid, 2, 2, true},
                      PassCase{"PeriodOfNoSeconds", "delay 1\ntone 440 0\nrepeat",
                               ScriptPass::Ending::Invalid, 2, 1, true},
                      // The level's conversion error ends the run before the start.
                      PassCase{"LevelThatIsNoWholeNumber",
                               "tone 440 2\nsweep 1 9 3 0 50 5.5\nrepeat",
                               ScriptPass::Ending::Invalid, 2, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quor::testing
