// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "EngineFixture.h"
#include "ToneError.h"

namespace quor::testing {
namespace {

using Amplitude = EngineTest;

// The level, from 0 to 100, gives a factor of 10 to the power (level − 100) / 20. For example, 80
// gives 10^-1 = 0.1, 0 gives 10^-5 and 100 gives 1.
TEST_F(Amplitude, LevelSetsTheFactorInDecibelSteps) {
  controls.setText(Control::Amplitude, "80");
  EXPECT_EQ(v.AmplitudeFactor, 0.1f);
  EXPECT_FLOAT_EQ(v.AmplitudeFactor, 0.100000001f);
  controls.setText(Control::Amplitude, "0");
  EXPECT_EQ(v.AmplitudeFactor, 0.00001f);
  controls.setText(Control::Amplitude, "100");
  EXPECT_EQ(v.AmplitudeFactor, 1.0f);
}

// Setting a text repairs it at once: empty or non-numeric text becomes 100, anything above 100
// becomes 100, and a negative level becomes 0.
TEST_F(Amplitude, RepairsTextsAtOnce) {
  controls.setText(Control::Amplitude, "");
  EXPECT_EQ(controls.text(Control::Amplitude), "100");
  controls.setText(Control::Amplitude, "150");
  EXPECT_EQ(controls.text(Control::Amplitude), "100");
  EXPECT_EQ(v.AmplitudeFactor, 1.0f);
  controls.setText(Control::Amplitude, "-5");
  EXPECT_EQ(controls.text(Control::Amplitude), "0");
  EXPECT_EQ(v.AmplitudeFactor, 0.00001f);
  controls.setText(Control::Amplitude, "loud");
  EXPECT_EQ(controls.text(Control::Amplitude), "100");
}

// The level 60 gives a factor of 10^-2 = 0.01. Typing 50.5 raises the error and leaves that factor
// unchanged. Leaving the field then writes 50 and applies 10^-2.5.
TEST_F(Amplitude, FractionalLevelReportsTheIntegerErrorAndKeepsTheFactor) {
  controls.setText(Control::Amplitude, "60");
  try {
    controls.userType(Control::Amplitude, "50.5");
    FAIL() << "no error raised";
  } catch (const ToneError& e) {
    EXPECT_STREQ(e.what(), "'50.5' is not a valid integer value");
  }
  EXPECT_EQ(v.AmplitudeFactor, 0.01f);
  controls.userLeave(Control::Amplitude);
  EXPECT_EQ(controls.text(Control::Amplitude), "50");
  EXPECT_EQ(v.AmplitudeFactor, static_cast<float>(powl(10.0L, -2.5L)));
}

// Typed text with spaces and a leading zero is applied as 42, giving 10^-2.9. Leaving the field
// only rewrites the text.
TEST_F(Amplitude, LeavingWritesTheLevelInPlainDigits) {
  controls.userType(Control::Amplitude, " 042 ");
  EXPECT_EQ(v.AmplitudeFactor, static_cast<float>(powl(10.0L, -2.9L)));
  controls.userLeave(Control::Amplitude);
  EXPECT_EQ(controls.text(Control::Amplitude), "42");
  EXPECT_EQ(v.AmplitudeFactor, static_cast<float>(powl(10.0L, -2.9L)));
}

}  // namespace
}  // namespace quor::testing
