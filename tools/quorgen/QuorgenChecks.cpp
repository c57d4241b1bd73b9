// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuorgenChecks.h"

#include <algorithm>
#include <vector>

#include "Channels.h"
#include "Conversions.h"
#include "ToneError.h"
#include "ToneParameters.h"
#include "ToneValueRules.h"
#include "WindowLayout.h"

namespace quor::tools {

namespace {

// For example, option "level", value "120" and a rule give "--level '120': " followed by the rule.
std::string refusal(const char* option, const std::string& value, const std::string& rule) {
  return std::string("--") + option + " '" + value + "': " + rule;
}

// Precondition: the first-start selections hold an FSList entry, since found is dereferenced
// without a check.
int firstStartBandwidth() {
  const auto& selections = firstStartSelections();
  const auto found =
      std::find_if(selections.begin(), selections.end(),
                   [](const DefaultSelection& s) { return s.list == Control::FSList; });
  return found->index;
}

}  // namespace

std::string withDecimalPoint(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

const std::string& requestedBandwidth(const QuorgenRequest& request) {
  // at() throws std::out_of_range when the index lies outside the bandwidth list.
  return bandwidthItems().at(
      static_cast<size_t>(request.bandwidth.value_or(firstStartBandwidth())));
}

std::string toneValueError(const QuorgenRequest& request) {
  const std::string& bandwidth = requestedBandwidth(request);
  const int32_t sampleRate = sampleRateOfBandwidth(bandwidth);
  // Only AsWritten passes; any other verdict refuses the value.
  const auto refused = [](const ValueJudgement& j) { return j.verdict != ValueVerdict::AsWritten; };
  const struct {
    const char* option;
    const std::optional<std::string>& text;
  } frequencies[] = {{"freq", request.freq}, {"init", request.init}, {"final", request.final}};
  for (const auto& f : frequencies) {
    if (!f.text) continue;
    if (const ValueJudgement j = judgeFrequency(*f.text, bandwidth); refused(j))
      return refusal(f.option, *f.text, j.rule + " at --bandwidth " + bandwidth);
  }

  const struct {
    const char* option;
    const std::optional<std::string>& text;
    ValueJudgement (*judge)(const std::string&, int32_t);
  } values[] = {
      {"period", request.period, [](const std::string& t, int32_t) { return judgePeriod(t); }},
      {"level", request.level, [](const std::string& t, int32_t) { return judgeLevel(t); }},
      {"pulses", request.pulses, judgePulses},
      {"duty", request.duty,
       [](const std::string& t, int32_t) { return judgeDuty(withDecimalPoint(t)); }},
  };
  for (const auto& v : values) {
    if (!v.text) continue;
    if (const ValueJudgement j = v.judge(*v.text, sampleRate); refused(j))
      return refusal(v.option, *v.text, j.rule);
  }
  if (request.beat) {
    float beat = 0;
    try {
      beat = IntlStrToFloat(*request.beat);
    } catch (const ToneError&) {
    }
    // Written as a negated range test so that a NaN is refused too. A text that does not parse
    // leaves beat at 0, which is outside the range.
    if (!(beat >= kLowestBeat && beat <= kHighestBeat))
      return refusal("beat", *request.beat, "a beat is a number from 0.1 to 100 Hz");
  }
  if (request.channels == static_cast<int>(ChannelMode::Binaural)) {
    // The default beat is made to use a point before it is checked.
    const std::string beat = withDecimalPoint(request.beat.value_or(kDefaultBeat));
    // The frequencies that play, the window's first-start texts where none is given.
    const std::vector<std::string> playing =
        request.sweep ? std::vector<std::string>{request.init.value_or("100"),
                                                 request.final.value_or("10000")}
                      : std::vector<std::string>{request.freq.value_or("1000")};
    // Each frequency that would play is checked with the beat; the first problem found is
    // answered.
    for (const std::string& text : playing) {
      std::string problem = binauralProblemOf(text, beat, sampleRate, bandwidth);
      if (!problem.empty()) return problem;
    }
  }
  return {};
}

}  // namespace quor::tools
