// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixture.h"

namespace quor::testing {
namespace {

using ControlEvents = EngineTest;

// Any lone "-" or "." typed into any of the three frequency fields is replaced at once by "1000",
// because it can never be read as a number.
TEST_F(ControlEvents, FrequencyFieldsFallBackToAThousandWhileTyping) {
  for (Control field : {Control::fEdit, Control::fInit, Control::fFinal}) {
    controls.userType(field, "-");
    EXPECT_EQ(controls.text(field), "1000");
    controls.userType(field, ".");
    EXPECT_EQ(controls.text(field), "1000");
    controls.userType(field, "");
    EXPECT_EQ(controls.text(field), "");  // corrected only when the field is left
    // A comma decimal can be read as a number, so the text stays exactly as typed.
    controls.userType(field, "12,5");
    EXPECT_EQ(controls.text(field), "12,5");
  }
}

TEST_F(ControlEvents, LeavingAToneFieldApplies) {
  for (Control field : {Control::fEdit, Control::Pulses, Control::DutyCycle, Control::Duration}) {
    // -1 is a marker that no apply produces, so finding 66150 afterwards shows the leave ran the
    // apply, which recomputes the period from the fixture's settings.
    v.SamplesPerPeriod = -1;
    controls.userLeave(field);
    EXPECT_EQ(v.SamplesPerPeriod, 66150);
  }
}

TEST_F(ControlEvents, ClicksOfLoopOffsetAndPulsedGroupApply) {
  // A click on each of these three controls runs the same apply as leaving a tone field.
  for (Control c : {Control::chkLoop, Control::chkPositiveOffset, Control::PulsedGroup}) {
    v.SamplesPerPeriod = -1;
    controls.userClick(c);
    EXPECT_EQ(v.SamplesPerPeriod, 66150);
  }
}

TEST_F(ControlEvents, ListChoicesByTheUserApplyButChoicesByCodeDoNot) {
  v.SamplesPerPeriod = -1;
  // Neither an index set by code nor a page change made by code raises a change event, so the
  // marker survives both.
  controls.setItemIndex(Control::WaveForm, 2);
  controls.setActivePage(SignalPage::Sweep);
  EXPECT_EQ(v.SamplesPerPeriod, -1);
  // Only a selection made the user's way, through userSelect, runs the apply.
  controls.userSelect(Control::WaveForm, 1);
  EXPECT_EQ(v.SamplesPerPeriod, 66150);
}

TEST_F(ControlEvents, ProgramChangesThatChangeNothingRaiseNothing) {
  v.SamplesPerPeriod = -1;
  // Setting a value equal to the current one fires no change event, so the marker stays.
  controls.setChecked(Control::chkLoop, true);  // already checked
  controls.setText(Control::fEdit, "1000");     // already the text
  EXPECT_EQ(v.SamplesPerPeriod, -1);
}

TEST_F(ControlEvents, LogarithmicHasNoHandler) {
  v.SamplesPerPeriod = -1;
  // A click on Logarithmic does not run the apply, so the period keeps the marker.
  controls.userClick(Control::Logarithmic);
  EXPECT_EQ(v.SamplesPerPeriod, -1);
}

}  // namespace
}  // namespace quor::testing
