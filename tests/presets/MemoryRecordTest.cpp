// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "MemoryRecord.h"

namespace quor::testing {
namespace {

// Each test gets its own slots, filled from the window's controls before the test body runs, so
// every slot begins with the start content checked by the first test.
class MemoryRecordTest : public EngineTest {
 protected:
  MemoryRecordTest() { initialiseMemories(memories, controls); }

  // Every control a record mirrors, as the window shows it.
  struct Shown {
    // Texts are compared as strings, so a recall counts as faithful only when each text comes back
    // character for character, not merely as the same number.
    std::string fEdit, fInit, fFinal, Duration, Amplitude, Pulses, DutyCycle;
    SignalPage page;
    int waveForm;
    bool loop, logarithmic, positiveOffset;
    bool operator==(const Shown&) const = default;
  };
  // Reads the twelve mirrored controls into one value, so a whole window state can be compared
  // with == in one assertion, as the recall test does before the store and after the recall.
  Shown shown() const {
    return {controls.text(Control::fEdit),          controls.text(Control::fInit),
            controls.text(Control::fFinal),         controls.text(Control::Duration),
            controls.text(Control::Amplitude),      controls.text(Control::Pulses),
            controls.text(Control::DutyCycle),      controls.activePage(),
            controls.itemIndex(Control::WaveForm),  controls.checked(Control::chkLoop),
            controls.checked(Control::Logarithmic), controls.checked(Control::chkPositiveOffset)};
  }

  Memories memories;
};

// Slots are numbered 1 to 4 through memorySlot, and at start only the name differs between them.
TEST_F(MemoryRecordTest, StartContentIsTheInitialWindowUnderFourNames) {
  for (int slot = 1; slot <= 4; ++slot) {
    const MemoryRecord& r = memorySlot(memories, slot);
    EXPECT_EQ(r.Name, "Memory " + std::to_string(slot));
    EXPECT_EQ(r.fEdit, "1000");
    EXPECT_EQ(r.InitFreq, "100");
    EXPECT_EQ(r.FinalFreq, "10000");
    EXPECT_EQ(r.ActivePage, "constant");
    EXPECT_EQ(r.Duration, "3");
    EXPECT_EQ(r.Amplitude, "100");
    EXPECT_EQ(r.WaveForm, 0);
    EXPECT_TRUE(r.Loop);
    EXPECT_EQ(r.Pulses, "0");
    EXPECT_EQ(r.DutyCycle, "50");
    EXPECT_TRUE(r.Logarithmic);
    EXPECT_FALSE(r.PositiveOffset);
  }
}

// Even with waveform 2 and the positive offset checked in the window, re-initialising gives slot 3
// waveform 0 and no positive offset, so the start content does not take these two fields from the
// controls.
TEST_F(MemoryRecordTest, StartContentTakesNeitherWaveformNorPositiveOffset) {
  controls.setItemIndex(Control::WaveForm, 2);
  controls.setChecked(Control::chkPositiveOffset, true);
  initialiseMemories(memories, controls);
  EXPECT_EQ(memorySlot(memories, 3).WaveForm, 0);
  EXPECT_FALSE(memorySlot(memories, 3).PositiveOffset);
}

TEST_F(MemoryRecordTest, RecallRestoresAllTwelveControlsAsStored) {
  enter(Control::fEdit, "440,5");
  enter(Control::fInit, "20");
  enter(Control::fFinal, "2000");
  controls.setActivePage(SignalPage::Sweep);
  enter(Control::Duration, "7");
  enter(Control::Amplitude, "80");
  controls.userSelect(Control::WaveForm, 2);
  controls.userClick(Control::chkLoop);
  controls.userClick(Control::Logarithmic);
  controls.userClick(Control::chkPositiveOffset);
  controls.userClick(Control::PulsedOn);
  enter(Control::Pulses, "4");
  enter(Control::DutyCycle, "25");
  // The snapshot is taken before the store, so the final comparison checks the store and the
  // recall together against what the window showed.
  const Shown stored = shown();
  StoreMemory(memories, 2, controls);

  enter(Control::fEdit, "1234");
  enter(Control::fInit, "30");
  enter(Control::fFinal, "3000");
  controls.setActivePage(SignalPage::Constant);
  enter(Control::Duration, "9");
  enter(Control::Amplitude, "60");
  controls.userSelect(Control::WaveForm, 1);
  controls.userClick(Control::chkLoop);
  controls.userClick(Control::Logarithmic);
  controls.userClick(Control::chkPositiveOffset);
  enter(Control::Pulses, "9");
  enter(Control::DutyCycle, "75");
  // Every control was changed a second time, so a recall that restored nothing would fail this
  // guard.
  ASSERT_NE(shown(), stored);

  RecallMemory(memories, 2, controls);
  EXPECT_EQ(shown(), stored);
  // The page is kept in the record as a lower-case word, "sweep" for the Sweep page.
  EXPECT_EQ(memorySlot(memories, 2).ActivePage, "sweep");
}

// Each preset keeps the seed that was the window's when it was stored, and a recall makes it
// the window's again; presets of the start content have the default seed.
TEST_F(MemoryRecordTest, EachPresetKeepsItsOwnNoiseSeed) {
  controls.userSelect(Control::WaveForm, 4);  // Pink noise
  setNoiseSeed(77);
  StoreMemory(memories, 1, controls);
  // All bits set, the largest uint64_t, shows the seed is kept at its full width.
  setNoiseSeed(~uint64_t{0});
  StoreMemory(memories, 2, controls);
  setNoiseSeed(5);

  RecallMemory(memories, 1, controls);
  EXPECT_EQ(noiseSeed(), 77u);
  RecallMemory(memories, 2, controls);
  EXPECT_EQ(noiseSeed(), ~uint64_t{0});
  // Slot 3 was never stored in this test, so it still holds the start content with the default
  // seed.
  RecallMemory(memories, 3, controls);
  EXPECT_EQ(noiseSeed(), kDefaultNoiseSeed);
}

TEST_F(MemoryRecordTest, StoreKeepsTheName) {
  // The name is set straight on the record; the store below changes the settings but leaves the
  // name.
  memorySlot(memories, 4).Name = "Bass test";
  enter(Control::fEdit, "55");
  StoreMemory(memories, 4, controls);
  EXPECT_EQ(memorySlot(memories, 4).Name, "Bass test");
  EXPECT_EQ(memorySlot(memories, 4).fEdit, "55");
}

TEST_F(MemoryRecordTest, TextsAreKeptExactlyAsTyped) {
  // A leading blank, a decimal comma and a trailing letter are stored unparsed, so a record keeps
  // what the box showed even when it is no valid number.
  controls.userType(Control::fEdit, " 12,5");
  controls.userType(Control::Duration, "2x");
  StoreMemory(memories, 1, controls);
  EXPECT_EQ(memorySlot(memories, 1).fEdit, " 12,5");
  EXPECT_EQ(memorySlot(memories, 1).Duration, "2x");
}

TEST_F(MemoryRecordTest, OnlyTheExactWordConstantRecallsTheConstantPage) {
  // Wrong case, an empty word, another page word and a trailing blank each recall the Sweep page;
  // the window is put back on Constant first, so staying on the old page would show.
  for (const char* page : {"Constant", "", "sweep", "constant "}) {
    controls.setActivePage(SignalPage::Constant);
    memorySlot(memories, 1).ActivePage = page;
    RecallMemory(memories, 1, controls);
    EXPECT_EQ(controls.activePage(), SignalPage::Sweep) << '"' << page << '"';
  }
  memorySlot(memories, 1).ActivePage = "constant";
  RecallMemory(memories, 1, controls);
  EXPECT_EQ(controls.activePage(), SignalPage::Constant);
}

TEST_F(MemoryRecordTest, AWaveformOutsideTheListLeavesNoSelection) {
  memorySlot(memories, 1).WaveForm = 7;  // one past Band noise
  RecallMemory(memories, 1, controls);
  // No item is clamped to: the list ends with no selection, index -1.
  EXPECT_EQ(controls.itemIndex(Control::WaveForm), -1);
}

// The loop box's click applies while only the fields before it are in place.
TEST_F(MemoryRecordTest, ApplyDuringRecallSeesOnlyTheEarlierFields) {
  enter(Control::fEdit, "500");
  controls.userClick(Control::chkLoop);  // loop off
  StoreMemory(memories, 1, controls);
  // Set on the record only, so the window never had this pulse count before the recall.
  memorySlot(memories, 1).Pulses = "5";

  enter(Control::fEdit, "700");
  controls.userClick(Control::chkLoop);  // loop on again
  RecallMemory(memories, 1, controls);

  // The apply saw the recalled fEdit, 500 Hz divided by the sample rate, not the 700 typed since
  // the store.
  EXPECT_FLOAT_EQ(v.NormInitFreq, 500.0f / static_cast<float>(v.SampleRate));
  EXPECT_EQ(controls.text(Control::Pulses), "5");
  // The pulse count arrived after the last apply, so the pulse switch has not followed it.
  EXPECT_FALSE(controls.checked(Control::PulsedOn));
  // With the pulse switch still off, the engine plays no pulses.
  EXPECT_EQ(v.PulsesPerSecond, 0);
}

TEST_F(MemoryRecordTest, RecallRepairsTextsThroughTheChangeHandlers) {
  // Neither "abc" nor 250 survives the boxes' change handlers; the recall writes the texts through
  // them, and the window ends on 1000 and 100.
  memorySlot(memories, 1).fEdit = "abc";
  memorySlot(memories, 1).Amplitude = "250";
  RecallMemory(memories, 1, controls);
  EXPECT_EQ(controls.text(Control::fEdit), "1000");
  EXPECT_EQ(controls.text(Control::Amplitude), "100");
}

TEST_F(MemoryRecordTest, RecallWhilePlayingLeavesTheToneOn) {
  // Starts the tone through its button, the same path a click takes.
  engine.toneSwitch.OnButtonClick();
  ASSERT_TRUE(output.active());
  // Counting the stops before the recall shows whether it stopped the tone and started it again.
  const int stops = output.stops;
  enter(Control::fEdit, "900");
  StoreMemory(memories, 1, controls);
  RecallMemory(memories, 2, controls);
  EXPECT_TRUE(output.active());
  EXPECT_EQ(output.stops, stops);
}

TEST_F(MemoryRecordTest, SlotsOutsideOneToFourAreRefused) {
  // Store and recall both check the slot number, throwing std::out_of_range for 0 and for 5.
  EXPECT_THROW(StoreMemory(memories, 0, controls), std::out_of_range);
  EXPECT_THROW(RecallMemory(memories, 5, controls), std::out_of_range);
}

TEST_F(MemoryRecordTest, SlotsShareNothing) {
  enter(Control::fEdit, "321");
  StoreMemory(memories, 1, controls);
  // Storing slot 1 leaves slot 2 on the start value 1000.
  EXPECT_EQ(memorySlot(memories, 2).fEdit, "1000");
}

}  // namespace
}  // namespace quor::testing
