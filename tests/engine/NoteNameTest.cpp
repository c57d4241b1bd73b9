// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <string>

#include "EngineFixture.h"
#include "NoteName.h"

namespace quor::testing {
namespace {

// Each name is read against its A4 reference in equal semitones: C#5 is 4 semitones above A4, 440
// × 2^(4/12) = 554.365 Hz, and A4+25c is 440 × 2^(25/1200) = 446.400 Hz. An accidental that
// crosses B and C moves the octave, so Cb4 equals B3 and B#3 equals C4.
TEST(NoteName, ReadsLettersAccidentalsOctavesAndCentsFromTheReference) {
  const struct {
    const char* text;
    double reference;
    double hertz;
  } kCases[] = {
      {"A4", 440, 440.0},
      {"C#5", 440, 554.365262},
      {"Db5", 440, 554.365262},  // the same key by its flat
      {"Eb3", 440, 155.563492},
      {"C4", 440, 261.625565},
      {"B3", 440, 246.941651},
      {"Cb4", 440, 246.941651},  // a flat that crosses into the octave below
      {"B#3", 440, 261.625565},  // a sharp that crosses into the octave above
      {"C0", 440, 16.351598},
      {"A0", 440, 27.5},
      {"A9", 440, 14080.0},
      {"G9", 440, 12543.853951},
      {"a4", 440, 440.0},  // the letter in either case
      {"A4+25c", 440, 446.399947},
      {"Bb2-10c", 440, 115.869714},
      {"A4+100c", 440, 466.163762},
      {"A4-12.5c", 440, 436.834517},
      {" A4 ", 440, 440.0},
      {"A4", 432, 432.0},
      {"C#5", 442, 556.885104},
      {"A5", 415, 830.0},
  };
  for (const auto& c : kCases) {
    const std::optional<double> hertz = noteFrequency(c.text, c.reference);
    ASSERT_TRUE(hertz.has_value()) << c.text;
    EXPECT_NEAR(*hertz, c.hertz, 1e-5) << c.text << " at A4 = " << c.reference;
  }
  // Refused are the letter H, a missing octave, octaves outside 0 to 9, a double accidental, an
  // accidental before the letter, cents without their sign or c, cents beyond 100, a space before
  // the cents and a plain number.
  for (const char* text : {"", "H4", "A", "A10", "A-1", "A#", "A4+", "A4+25", "A4 +25c", "A4+c",
                           "A4+101c", "A##4", "Abb4", "1000", "A4c", "#A4", "A4+25cc"}) {
    EXPECT_FALSE(noteFrequency(text, 440).has_value()) << '"' << text << '"';
  }
}

TEST(NoteName, TheBeginningsOfANameAreKnownAsTheyAreTyped) {
  // A prefix that can still grow into a valid name is accepted, such as "C#5+12." before the cents
  // are finished; text already past repair, like a c after the octave, a doubled c or cents over
  // 100, is refused.
  for (const char* text : {"C", "C#", "C#5", "C#5+", "C#5-1", "C#5+12.", "Bb2-10c", "e"})
    EXPECT_TRUE(isNoteNameBeginning(text)) << text;
  for (const char* text : {"", "1", "H", "C#x", "C5c", "C5+c", "Bb2-10cc", "C5+101"})
    EXPECT_FALSE(isNoteNameBeginning(text)) << text;
}

TEST(NoteName, TheReferenceStaysWithinItsRange) {
  // The reference must lie between 400 and 480 Hz; values just outside that range and NaN are
  // refused and leave the default in place.
  EXPECT_FALSE(setNoteReference(399.99));
  EXPECT_FALSE(setNoteReference(480.01));
  EXPECT_FALSE(setNoteReference(std::nan("")));
  EXPECT_EQ(noteReference(), kDefaultNoteReference);
  EXPECT_TRUE(setNoteReference(432));
  // FrequencyToFloat reads note names against the current reference, so A4 now gives 432.
  EXPECT_EQ(FrequencyToFloat("A4"), 432.0f);
  // The reference is shared state, so it is put back for later tests.
  EXPECT_TRUE(setNoteReference(kDefaultNoteReference));
}

TEST(NoteName, NamesAFrequencyByItsNearestNoteAndCents) {
  // The nearest note is named with the rounded cents from it: 1000 Hz is 1200 log2(1000 / 440) =
  // 1421.3 cents above A4, which is B5, 1400 cents up, plus 21.
  EXPECT_EQ(noteNameOf(440, 440), "A4 +0 ct");
  EXPECT_EQ(noteNameOf(441, 440), "A4 +4 ct");
  EXPECT_EQ(noteNameOf(554.37, 440), "C#5 +0 ct");
  EXPECT_EQ(noteNameOf(1000, 440), "B5 +21 ct");
  EXPECT_EQ(noteNameOf(16.0, 440), "C0 -38 ct");
  // A frequency below C0 still gets a name, with octave -1, even though noteFrequency refuses that
  // octave.
  EXPECT_EQ(noteNameOf(15.0, 440), "B-1 -49 ct");  // below C0
  EXPECT_EQ(noteNameOf(432, 432), "A4 +0 ct");
  // Zero has no note, so the name is empty.
  EXPECT_EQ(noteNameOf(0, 440), "");
}

using NoteFields = EngineTest;

TEST_F(NoteFields, TheApplyTakesANotesFrequencyInEveryFrequencyField) {
  // The field keeps the name as typed, while the apply stores the note's frequency rounded to
  // float and divided by the fixture's 22050.
  enter(Control::fEdit, "C#5");
  EXPECT_EQ(controls.text(Control::fEdit), "C#5");
  EXPECT_EQ(v.NormInitFreq, static_cast<float>(static_cast<long double>(554.365262f) / 22050));
  controls.setActivePage(SignalPage::Sweep);
  enter(Control::fInit, "A2-50c");
  enter(Control::fFinal, "A6");
  // A2-50c is 110 Hz lowered by half a semitone, 110 × 2^(-0.5/12), about 106.8 Hz.
  EXPECT_NEAR(v.NormInitFreq * 22050.0, 110 * std::exp2(-0.5 / 12), 1e-3);
  EXPECT_NEAR(v.NormFinalFreq * 22050.0, 1760, 1e-3);
}

TEST_F(NoteFields, ANameTypedALetterAtATimeIsLeftAloneAndAnUnfinishedOneIsRepaired) {
  // Each prefix of a note name stays as typed instead of being replaced by 1000.
  for (const std::string typed : {"C", "C#", "C#5"}) {
    controls.userType(Control::fEdit, typed);
    EXPECT_EQ(controls.text(Control::fEdit), typed);
  }
  // Once the text can no longer become a name, it is treated like any unreadable number.
  controls.userType(Control::fEdit, "C#x");
  EXPECT_EQ(controls.text(Control::fEdit), "1000");  // as any text that is no number
  // An unfinished name left in fInit is replaced by "100" when the field is left.
  controls.userType(Control::fInit, "Eb");
  controls.userLeave(Control::fInit);
  EXPECT_EQ(controls.text(Control::fInit), "100");
}

TEST_F(NoteFields, ANoteBeyondTheBandwidthIsRefusedWithItsFrequency) {
  // A valid note first sets a frequency, so the refused entry can be shown to change nothing.
  enter(Control::fEdit, "A4");
  const float before = v.NormInitFreq;
  enter(Control::fEdit, "A9");  // 14080 Hz, above the bandwidth of 11025 Hz
  // The refused entry keeps the previous frequency, and the message gives the note, its frequency
  // and the 11025 Hz bandwidth.
  EXPECT_EQ(v.NormInitFreq, before);
  ASSERT_FALSE(controls.messages().empty());
  EXPECT_EQ(controls.messages().back(),
            "A9 (14080 Hz) is not below the bandwidth, 11025 Hz: choose a higher bandwidth");
}

}  // namespace
}  // namespace quor::testing
