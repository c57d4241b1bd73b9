// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>

#include "EngineFixture.h"
#include "Presets.h"

namespace quor::testing {
namespace {

// The buttons' faces in memory: captions, name edits and the default button.
class FakeFaces : public PresetFaces {
 public:
  std::string buttonCaption(int slot) const override { return captions[at(slot)]; }
  void setButtonCaption(int slot, const std::string& c) override { captions[at(slot)] = c; }
  std::string nameEditText(int slot) const override { return edits[at(slot)]; }
  void setNameEditText(int slot, const std::string& t) override { edits[at(slot)] = t; }
  bool nameEditOpen(int slot) const override { return open[at(slot)]; }
  // Closing the edit that holds the focus also sets focused back to 0, since a closed edit can no
  // longer have it.
  void setNameEditOpen(int slot, bool o) override {
    open[at(slot)] = o;
    if (!o && focused == slot) focused = 0;
  }
  void focusNameEdit(int slot) override { focused = slot; }
  bool onButtonDefault() const override { return isDefault; }
  void setOnButtonDefault(bool d) override { isDefault = d; }

  static size_t at(int slot) { return static_cast<size_t>(slot - 1); }
  std::array<std::string, 4> captions, edits;
  std::array<bool, 4> open{};
  // 0 means that no name edit has the focus, because slots run from 1 to 4.
  int focused = 0;
  // Starts true: Enter belongs to the on button until a rename takes it.
  bool isDefault = true;
};

class PresetsTest : public EngineTest {
 protected:
  // initialise puts the slot names on the button captions before each test body runs.
  PresetsTest() { presets.initialise(); }
  FakeFaces faces;
  // Declared after faces, so faces is already constructed when presets is built with it and the
  // inherited controls.
  Presets presets{controls, faces};
};

TEST_F(PresetsTest, ButtonsStartWithTheSlotNames) {
  EXPECT_EQ(faces.captions,
            (std::array<std::string, 4>{"Memory 1", "Memory 2", "Memory 3", "Memory 4"}));
}

TEST_F(PresetsTest, BeginRenameOpensTheEditWithTheCaptionAndTakesEnterFromOnButton) {
  // Beginning a rename copies the caption into the edit, opens and focuses it, and takes the
  // default from the on button so that Enter goes to the edit rather than to the tone.
  presets.BeginRename(3);
  EXPECT_TRUE(faces.open[2]);
  EXPECT_EQ(faces.edits[2], "Memory 3");
  EXPECT_EQ(faces.focused, 3);
  EXPECT_FALSE(faces.isDefault);
}

TEST_F(PresetsTest, CommitRenameNamesButtonAndSlotAndGivesEnterBack) {
  presets.BeginRename(2);
  // Blanks are not trimmed: the name reaches both caption and slot with its spaces.
  faces.edits[1] = "  Sweep 20-20k ";
  presets.CommitRename(2);
  EXPECT_EQ(faces.captions[1], "  Sweep 20-20k ");
  EXPECT_EQ(memorySlot(presets.memories, 2).Name, "  Sweep 20-20k ");
  EXPECT_FALSE(faces.open[1]);
  EXPECT_TRUE(faces.isDefault);
}

TEST_F(PresetsTest, CommittingTwiceGivesTheSameResult) {
  presets.BeginRename(1);
  faces.edits[0] = "Left";
  presets.CommitRename(1);
  // A second commit, such as a loss of focus after Enter, changes nothing further.
  presets.CommitRename(1);
  EXPECT_EQ(faces.captions[0], "Left");
  EXPECT_EQ(memorySlot(presets.memories, 1).Name, "Left");
  EXPECT_TRUE(faces.isDefault);
}

TEST_F(PresetsTest, AnEmptyNameIsAllowed) {
  presets.BeginRename(4);
  faces.edits[3].clear();
  presets.CommitRename(4);
  EXPECT_EQ(faces.captions[3], "");
  EXPECT_EQ(memorySlot(presets.memories, 4).Name, "");
}

TEST_F(PresetsTest, RenameAgainRestartsFromTheCaption) {
  presets.BeginRename(1);
  faces.edits[0] = "typed, not kept";
  // Beginning again throws away what was typed and refills the edit from the caption.
  presets.BeginRename(1);
  EXPECT_EQ(faces.edits[0], "Memory 1");
  EXPECT_TRUE(faces.open[0]);
}

TEST_F(PresetsTest, StoreKeepsARenamedName) {
  presets.BeginRename(2);
  faces.edits[1] = "Hum";
  presets.CommitRename(2);
  enter(Control::fEdit, "50");
  // store takes the settings from the window but keeps the name the slot already has.
  presets.store(2);
  EXPECT_EQ(faces.captions[1], "Hum");
  EXPECT_EQ(memorySlot(presets.memories, 2).Name, "Hum");
  EXPECT_EQ(memorySlot(presets.memories, 2).fEdit, "50");
}

TEST_F(PresetsTest, StoreThenRecallBringsTheSettingsBack) {
  enter(Control::fEdit, "60");
  presets.store(3);
  enter(Control::fEdit, "70");
  presets.recall(3);
  EXPECT_EQ(controls.text(Control::fEdit), "60");
}

// Opening a second name edit commits the first through its loss of focus; Enter must still
// reach the second edit rather than switch the tone.
TEST_F(PresetsTest, EnterStaysWithTheEditThatIsStillOpen) {
  presets.BeginRename(1);
  presets.BeginRename(2);
  // While slot 2's edit is still open, committing slot 1 leaves the default off; only slot 2's
  // commit gives it back.
  presets.CommitRename(1);  // the first edit loses the focus to the second
  EXPECT_FALSE(faces.isDefault);
  EXPECT_TRUE(faces.open[1]);
  presets.CommitRename(2);
  EXPECT_TRUE(faces.isDefault);
}

TEST_F(PresetsTest, ABadSlotChangesNothing) {
  // The slot is checked before any face changes, so the default button stays as it was.
  EXPECT_THROW(presets.BeginRename(0), std::out_of_range);
  EXPECT_TRUE(faces.isDefault);
}

}  // namespace
}  // namespace quor::testing
