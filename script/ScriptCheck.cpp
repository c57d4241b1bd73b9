// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptCheck.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "Channels.h"
#include "Conversions.h"
#include "ExponentialSweep.h"
#include "Fade.h"
#include "NoteName.h"
#include "ScriptInterpreter.h"
#include "ScriptLine.h"
#include "ScriptText.h"
#include "ScriptWave.h"
#include "ToneError.h"
#include "ToneParameters.h"
#include "ToneSwitch.h"
#include "ToneValueRules.h"

namespace quor {

namespace {

using Severity = ScriptFinding::Severity;

constexpr std::string_view kCommands[] = {"tone", "sweep", "esweep",   "pause", "delay", "repeat",
                                          "rem",  "end",   "channels", "fade",  "wave"};

enum class Quantity { Frequency, Period, Pulses, Duty, Level, SweepLaw, Seconds, Fade };

struct FieldUse {
  int field;
  const char* name;
  Quantity quantity;
};

// The fields each command reads, in the order the interpreter types them in.
constexpr FieldUse kToneUses[] = {{2, "frequency", Quantity::Frequency},
                                  {3, "period", Quantity::Period},
                                  {4, "pulses per second", Quantity::Pulses},
                                  {5, "duty cycle", Quantity::Duty},
                                  {6, "level", Quantity::Level}};
constexpr FieldUse kSweepUses[] = {{2, "initial frequency", Quantity::Frequency},
                                   {3, "final frequency", Quantity::Frequency},
                                   {4, "period", Quantity::Period},
                                   {5, "pulses per second", Quantity::Pulses},
                                   {6, "duty cycle", Quantity::Duty},
                                   {7, "level", Quantity::Level},
                                   {8, "sweep law", Quantity::SweepLaw}};
// A synchronized sweep reads a sweep line's fields but the law.
constexpr std::span<const FieldUse> kSynchronizedUses(kSweepUses, std::size(kSweepUses) - 1);
constexpr FieldUse kDelayUses[] = {{2, "seconds", Quantity::Seconds}};
constexpr FieldUse kFadeUses[] = {{2, "milliseconds", Quantity::Fade}};
// The channels line is read apart (checkChannels); these name its fields.
constexpr FieldUse kChannelsUses[] = {{2, "channels", Quantity::SweepLaw}};
constexpr FieldUse kWaveUses[] = {{2, "wave", Quantity::SweepLaw}};
constexpr FieldUse kBinauralUses[] = {{2, "channels", Quantity::SweepLaw},
                                      {3, "beat", Quantity::Frequency}};

std::span<const FieldUse> usesOf(std::string_view word) {
  if (word == "tone") return kToneUses;
  if (word == "sweep") return kSweepUses;
  if (word == "esweep") return kSynchronizedUses;
  if (word == "delay") return kDelayUses;
  if (word == "fade") return kFadeUses;
  return {};
}

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// Quoted text is cut here: enough to find it in the line the finding names.
constexpr size_t kLongestQuote = 40;

// A field as the report shows it: quoted, its control characters made visible.
// Built by appending: GCC 12 at -O3 takes a prepend to a temporary for an overlapping copy.
std::string quoted(std::string_view text) {
  std::string result = "'";
  result += shownScriptText(text, kLongestQuote);
  result += '\'';
  return result;
}

bool isComment(std::string_view trimmed) {
  return trimmed == "rem" || trimmed.starts_with("rem ");
}

std::string invalidCommandMessage(int line) {
  return std::string("\"") + ScriptInterpreter::kInvalidCommand + std::to_string(line) + "\"";
}

class Checker {
 public:
  explicit Checker(const std::string& bandwidth)
      : bandwidth_(bandwidth), sampleRate_(sampleRateOfBandwidth(bandwidth)) {
    // Choosing the bandwidth holds each frequency field at most at its new limit.
    const int32_t half = sampleRate_ / 2;
    for (FrequencyField& field : frequencies_)
      if (FrequencyToFloat(field.text) > static_cast<float>(half))
        field.text = std::to_string(half);
  }

  ScriptCheck read(const std::vector<std::string>& lines);

 private:
  void line(std::string_view trimmed);
  bool wordIsCommand(std::string_view trimmed);
  void checkLayout(std::string_view trimmed, int reached);
  void checkCarriedOver(std::span<const FieldUse> uses, int reached);
  void checkValues(std::span<const FieldUse> uses, int reached);
  void checkUnused(std::span<const FieldUse> uses, int reached);
  void checkChannels(int reached);
  void checkFade(const std::string& text);
  void checkWave(int reached);
  void typeFields();
  std::string refusal(const FieldUse& use) const;
  void judged(const FieldUse& use, const ValueJudgement& judgement, const std::string& where = "",
              const std::string& consequence = "");
  void addToPass(std::span<const FieldUse> uses);
  // The shape of the synchronized sweep that the window's sweep fields give, if any.
  std::optional<SynchronizedSweepShape> synchronizedShape() const;
  void endPass(ScriptPass::Ending ending, int line);
  void note(Severity severity, std::string message) {
    result_.findings.push_back({severity, number_, std::move(message)});
  }

  std::string bandwidth_;
  int32_t sampleRate_;
  ScriptFields fields_;
  std::array<int, ScriptFields::kCount + 1> origin_{};  // the line that last reached each field
  int number_ = 0;
  bool passEnded_ = false;
  int finalLine_ = 0;  // the first "end" or "repeat": no line after it is read
  // The first line that stops the run: an invalid one, a delay of no whole number or a tone
  // that cannot start. The run never reads on to the end of the file.
  int stopLine_ = 0;
  // The window's three frequency fields as the lines leave them. The start of a tone looks at
  // all three, whichever page plays, and is refused while one is out of range.
  struct FrequencyField {
    Control control;
    const char* repair;  // what the apply writes into the field left empty
    std::string text;
  };
  std::array<FrequencyField, 3> frequencies_{{{Control::fEdit, "1000", "1000"},
                                              {Control::fInit, "100", "100"},
                                              {Control::fFinal, "10000", "10000"}}};
  // The window's channels and Beat field as the lines leave them.
  bool binaural_ = false;
  std::string beat_ = kDefaultBeat;
  // The message with which the start of this line's tone fails, ending the run.
  std::string refused_;
  ScriptCheck result_;
};

ScriptCheck Checker::read(const std::vector<std::string>& lines) {
  for (const std::string& text : lines) {
    ++number_;
    const std::string_view trimmed = trimScriptLine(text);
    if (finalLine_ == 0) {
      line(trimmed);
    } else if (!trimmed.empty() && !isComment(trimmed)) {
      // Notes after the end are a place for comments; anything else there is a mistake.
      note(Severity::Warning, "never played: the run does not get past line " +
                                  std::to_string(finalLine_) + " (" + fields_[1] + ")");
      break;
    }
  }
  if (finalLine_ == 0 && stopLine_ == 0) {
    // Past its last line a script reads as blank lines.
    const int after = static_cast<int>(lines.size()) + 1;
    number_ = std::max(1, after - 1);
    note(Severity::Error, std::string(lines.empty() ? "the script is empty"
                                                    : "the script ends without \"end\" or "
                                                      "\"repeat\"") +
                              ": the run stops with " + invalidCommandMessage(after));
    endPass(ScriptPass::Ending::Invalid, after);
  }
  return std::move(result_);
}

void Checker::line(std::string_view trimmed) {
  const int spaces = static_cast<int>(std::count(trimmed.begin(), trimmed.end(), ' '));
  const int reached = std::min(spaces + 1, ScriptFields::kCount);
  fields_.take(trimmed);
  for (int k = 2; k <= reached; ++k) origin_[k] = number_;
  if (!wordIsCommand(trimmed)) {
    if (stopLine_ == 0) stopLine_ = number_;
    endPass(ScriptPass::Ending::Invalid, number_);
    return;
  }
  const std::string& word = fields_[1];
  if (word == "rem") return;
  checkLayout(trimmed, reached);
  if (word == "channels") {
    checkChannels(reached);
    return;
  }
  if (word == "wave") {
    checkWave(reached);
    return;
  }
  const std::span<const FieldUse> uses = usesOf(word);
  checkCarriedOver(uses, reached);
  typeFields();
  checkValues(uses, reached);
  checkUnused(uses, reached);
  if (!refused_.empty()) {
    // Like any failed start, the refusal ends the run.
    if (stopLine_ == 0) stopLine_ = number_;
    endPass(ScriptPass::Ending::Invalid, number_);
  }
  addToPass(uses);
  if (word == "end" || word == "repeat") {
    finalLine_ = number_;
    const bool endsThePass = !passEnded_;
    endPass(word == "end" ? ScriptPass::Ending::End : ScriptPass::Ending::Repeat, number_);
    if (endsThePass && result_.pass.repeatsWithoutSound()) {
      note(Severity::Error,
           "the script repeats without a tone, sweep or delay before this line: it runs for "
           "ever and plays nothing");
    }
  }
}

bool Checker::wordIsCommand(std::string_view trimmed) {
  const std::string& word = fields_[1];
  if (trimmed.empty()) {
    note(Severity::Error, "a blank line stops the run with " + invalidCommandMessage(number_));
    return false;
  }
  if (isScriptCommand(word)) return true;
  const std::string beforeTab = word.substr(0, word.find('\t'));
  if (beforeTab != word && isScriptCommand(lowered(beforeTab))) {
    note(Severity::Error, "a tab after \"" + beforeTab + "\" makes " + quoted(word) +
                              " one word, which is no command: separate them with a space");
  } else if (isScriptCommand(lowered(word))) {
    note(Severity::Error,
         quoted(word) + " is no command: command words are lower case (\"" + lowered(word) + "\")");
  } else {
    note(Severity::Error, quoted(word) +
                              " is no command: a line starts with tone, sweep, esweep, delay, "
                              "pause, channels, fade, wave, rem, repeat or end");
  }
  return false;
}

void Checker::checkLayout(std::string_view trimmed, int reached) {
  for (int k = 2; k <= reached; ++k) {
    if (fields_[k].empty()) {
      note(Severity::Warning, "two spaces in a row leave field " + std::to_string(k) +
                                  " empty: every argument after it moves one field on");
      break;
    }
  }
  int spaces = 0;
  for (size_t at = 0; at < trimmed.size(); ++at) {
    if (trimmed[at] == ' ' && ++spaces == ScriptFields::kCount) {
      note(Severity::Warning,
           "the text after the ninth space is ignored: " + quoted(trimmed.substr(at + 1)));
      break;
    }
  }
}

void Checker::checkCarriedOver(std::span<const FieldUse> uses, int reached) {
  std::string carried;
  for (const FieldUse& use : uses) {
    if (use.field <= reached || origin_[use.field] == 0) continue;
    carried += std::string(carried.empty() ? "" : ", ") + use.name + " " +
               quoted(fields_[use.field]) + " (line " + std::to_string(origin_[use.field]) + ")";
  }
  if (!carried.empty()) {
    note(Severity::Warning,
         "fields missing from this line carry over from earlier lines: " + carried);
  }
}

void Checker::checkValues(std::span<const FieldUse> uses, int reached) {
  const auto pulses = std::find_if(uses.begin(), uses.end(), [](const FieldUse& use) {
    return use.quantity == Quantity::Pulses;
  });
  const bool pulsed = pulses != uses.end() && LenientInteger(fields_[pulses->field]) > 0;
  for (const FieldUse& use : uses) {
    const std::string& text = fields_[use.field];
    switch (use.quantity) {
      case Quantity::Frequency:
        judged(use, judgeFrequency(text, bandwidth_), " at bandwidth " + bandwidth_, refusal(use));
        break;
      case Quantity::Period:
        judged(use, judgePeriod(text));
        // A period of no samples never fills a buffer: the start fails, after the frequencies.
        if (refused_.empty() && LenientInteger(text) <= 0) refused_ = ToneSwitch::kPeriodTooShort;
        break;
      // Without them the window plays a continuous tone at full level.
      case Quantity::Pulses:
        if (!text.empty()) judged(use, judgePulses(text, sampleRate_));
        break;
      case Quantity::Level:
        if (!text.empty()) judged(use, judgeLevel(text));
        break;
      case Quantity::Duty:
        if (pulsed) judged(use, judgeDuty(text));
        break;
      case Quantity::SweepLaw:
        if (use.field <= reached && text != "0" && text != "1") {
          note(Severity::Warning, "sweep law " + quoted(text) +
                                      ": only \"1\" sweeps logarithmically, anything else "
                                      "linearly");
        }
        break;
      case Quantity::Seconds:
        try {
          if (StrictInteger(text) <= 0) {
            note(Severity::Warning, "seconds " + quoted(text) +
                                        ": a delay of 0 seconds or less lasts one step of 0.1 s");
          }
        } catch (const ToneError& e) {
          if (stopLine_ == 0) stopLine_ = number_;
          note(Severity::Error,
               (text.empty() ? "no seconds (field 2)" : "seconds " + quoted(text)) +
                   ": a delay lasts a whole number of seconds; the run stops "
                   "with \"" +
                   shownScriptText(e.what(), kLongestQuote, true) + "\"");
          endPass(ScriptPass::Ending::Invalid, number_);
        }
        break;
      case Quantity::Fade:
        checkFade(text);
        break;
    }
  }
}

void Checker::checkFade(const std::string& text) {
  std::string stops;
  try {
    const int32_t length = StrictInteger(text);
    if (length != 0 && (length < kShortestFadeMs || length > kLongestFadeMs)) {
      stops = ScriptInterpreter::kBadFade + std::to_string(number_);
    }
  } catch (const ToneError& e) {
    stops = e.what();
  }
  if (stops.empty()) return;
  if (stopLine_ == 0) stopLine_ = number_;
  note(Severity::Error,
       (text.empty() ? "no milliseconds (field 2)" : "milliseconds " + quoted(text)) +
           ": a fade is 0 (none) or 1 to 1000 milliseconds; the run stops with \"" +
           shownScriptText(stops, kLongestQuote, true) + "\"");
  endPass(ScriptPass::Ending::Invalid, number_);
}

void Checker::judged(const FieldUse& use, const ValueJudgement& judgement, const std::string& where,
                     const std::string& consequence) {
  const std::string& text = fields_[use.field];
  const std::string value =
      text.empty() ? std::string("no ") + use.name + " (field " + std::to_string(use.field) + ")"
                   : std::string(use.name) + " " + quoted(text);
  if (judgement.verdict == ValueVerdict::NotAsWritten) {
    note(Severity::Error, value + ": " + judgement.rule + where + consequence);
  } else if (judgement.verdict == ValueVerdict::BeyondSpinRange) {
    note(Severity::Warning,
         value + " plays as written, beyond the window's range: " + judgement.rule + where);
  }
}

void Checker::checkUnused(std::span<const FieldUse> uses, int reached) {
  const int lastUsed = uses.empty() ? 1 : uses.back().field;
  std::string unused;
  for (int k = lastUsed + 1; k <= reached; ++k)
    if (!fields_[k].empty()) {
      unused += ' ';
      unused += quoted(fields_[k]);
    }
  if (!unused.empty()) note(Severity::Warning, "not used by " + fields_[1] + ":" + unused);
}

void Checker::checkChannels(int reached) {
  const std::string& word = fields_[2];
  const auto mode = channelModeOfWord(word);
  if (!mode) {
    if (stopLine_ == 0) stopLine_ = number_;
    note(Severity::Error,
         (reached < 2 ? std::string("no channels (field 2)") : "channels " + quoted(word)) +
             ": the channels are mono, left, right, both, inverted or binaural; the run stops "
             "at this line");
    endPass(ScriptPass::Ending::Invalid, number_);
    return;
  }
  binaural_ = *mode == ChannelMode::Binaural;
  if (!passEnded_ && *mode != ChannelMode::Mono) result_.pass.twoChannels = true;
  if (!binaural_) {
    checkUnused(kChannelsUses, reached);
    return;
  }
  checkCarriedOver(kBinauralUses, reached);
  checkUnused(kBinauralUses, reached);
  const std::string& beat = fields_[3];
  if (beat.empty()) {
    note(Severity::Warning, "no beat (field 3): the beat stays " + beat_ + " Hz");
    return;
  }
  beat_ = beat;
  std::optional<float> value;
  try {
    value = IntlStrToFloat(beat);
  } catch (const ToneError&) {
  }
  if (!value || !(*value >= kLowestBeat && *value <= kHighestBeat)) {
    note(Severity::Error, "beat " + quoted(beat) +
                              ": a beat is a number from 0.1 to 100 Hz; the window holds it "
                              "within them, and plays 4 Hz for no number");
  }
}

void Checker::checkWave(int reached) {
  // A line without the name plays the one an earlier line left in field 2.
  checkCarriedOver(kWaveUses, reached);
  const std::string& name = fields_[2];
  if (waveformOfScriptWord(name)) {
    checkUnused(kWaveUses, reached);
    return;
  }
  if (stopLine_ == 0) stopLine_ = number_;
  note(Severity::Error,
       (name.empty() ? std::string("no wave (field 2)") : "wave " + quoted(name)) +
           ": the waves are sine, square, triangle, white, pink, brown or band; the run stops "
           "with \"" +
           unknownWaveMessage(name, number_) + "\"");
  endPass(ScriptPass::Ending::Invalid, number_);
}

void Checker::typeFields() {
  refused_.clear();
  const std::string& word = fields_[1];
  const bool sweep = word == "sweep" || word == "esweep";
  if (!sweep && word != "tone") return;
  // The level's change handling, the last field typed, holds a number to 0..100 and then
  // converts it to a whole number: one in range that is not whole ends the run before the
  // start.
  const std::string& level = fields_[sweep ? 7 : 6];
  std::optional<float> value;
  try {
    value = IntlStrToFloat(level);
  } catch (const ToneError&) {
    // no number: the handling writes "100"
  }
  if (value && !(*value > 100) && !(*value < 0)) {
    try {
      StrictInteger(level);
    } catch (const ToneError& e) {
      refused_ = e.what();
    }
  }
  for (size_t i = sweep ? 1 : 0; i < (sweep ? 3 : 1); ++i) {
    FrequencyField& field = frequencies_[i];
    field.text = fields_[sweep ? static_cast<int>(i) + 1 : 2];
    // The field's change handling writes "1000" over a text that is no number; the apply
    // repairs an empty one, and one that stops short of a note name ("C#").
    try {
      FrequencyToFloat(field.text);
    } catch (const ToneError&) {
      field.text = field.text.empty() || isNoteNameBeginning(field.text) ? field.repair : "1000";
    }
  }
  if (!refused_.empty()) return;
  // A field out of range that this line does not type has stopped the run at the line that
  // typed it: only the run's end is modelled here, the error is that line's.
  for (const FrequencyField& field : frequencies_) {
    refused_ = frequencyProblemOf(field.control, field.text, sampleRate_, bandwidth_);
    if (!refused_.empty()) return;
  }
  if (word == "esweep" && !(FrequencyToFloat(frequencies_[2].text) >
                            FrequencyToFloat(frequencies_[1].text))) {
    refused_ = kFallingSynchronizedSweep;
    note(Severity::Error, "the run stops with \"" + refused_ + "\"");
    return;
  }
  if (!binaural_) return;
  for (size_t i = sweep ? 1 : 0; i < (sweep ? 3 : 1); ++i) {
    refused_ = binauralProblemOf(frequencies_[i].text, beat_, sampleRate_, bandwidth_);
    if (!refused_.empty()) {
      note(Severity::Error, "the run stops with \"" + refused_ + "\"");
      return;
    }
  }
}

// What follows the error of a frequency that this line types: the end of the run, said by the
// first field whose value refuses the start.
std::string Checker::refusal(const FieldUse& use) const {
  const bool sweep = fields_[1] == "sweep" || fields_[1] == "esweep";
  const size_t index = sweep ? static_cast<size_t>(use.field) - 1 : 0;
  const FrequencyField& field = frequencies_[index];
  if (refused_.empty() ||
      refused_ != frequencyProblemOf(field.control, field.text, sampleRate_, bandwidth_))
    return {};
  return ": the run stops with \"" + refused_ + "\"";
}

void Checker::addToPass(std::span<const FieldUse> uses) {
  // A fade line plays nothing and takes no time.
  if (passEnded_ || uses.empty() || uses.front().quantity == Quantity::Fade) return;
  ScriptPass& pass = result_.pass;
  pass.sounds = true;
  if (uses.front().quantity == Quantity::Seconds) {
    // A delay that is no whole number has ended the pass already.
    pass.seconds += static_cast<double>(delaySteps(StrictInteger(fields_[2]))) / 10;
    return;
  }
  const auto period = std::find_if(uses.begin(), uses.end(), [](const FieldUse& use) {
    return use.quantity == Quantity::Period;
  });
  if (const auto shape = fields_[1] == "esweep" ? synchronizedShape() : std::nullopt) {
    // The period adapts to the rounded rate.
    pass.seconds += static_cast<double>(shape->samples) / sampleRate_;
    return;
  }
  pass.seconds += std::max(0, LenientInteger(fields_[period->field]));
}

std::optional<SynchronizedSweepShape> Checker::synchronizedShape() const {
  return synchronizedSweepShape(FrequencyToFloat(frequencies_[1].text),
                                FrequencyToFloat(frequencies_[2].text),
                                LenientInteger(fields_[4]), sampleRate_);
}

void Checker::endPass(ScriptPass::Ending ending, int line) {
  if (passEnded_) return;
  passEnded_ = true;
  result_.pass.ending = ending;
  result_.pass.endingLine = line;
}

}  // namespace

bool isScriptCommand(std::string_view word) {
  return std::find(std::begin(kCommands), std::end(kCommands), word) != std::end(kCommands);
}

bool ScriptCheck::hasErrors() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const ScriptFinding& f) { return f.severity == Severity::Error; });
}

ScriptCheck checkScript(const std::vector<std::string>& lines, const std::string& bandwidth) {
  return Checker(bandwidth).read(lines);
}

std::string formatFinding(const std::string& fileName, const ScriptFinding& finding) {
  return fileName + ":" + std::to_string(finding.line) + ": " +
         (finding.severity == Severity::Error ? "error: " : "warning: ") + finding.message;
}

}  // namespace quor
