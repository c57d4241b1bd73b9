// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGroupBox>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>

#include "Noise.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// Fixture that opens the main window once per test, so focus, visibility and geometry checks see a
// shown window.
class PresetsWindowTest : public WindowTest {
 protected:
  PresetsWindowTest() { showWindow(); }

  // Slots are numbered 1 to 4 and map to kNames[slot - 1], so slot 3 gives "PresetButton3"; any
  // other slot falls outside the table.
  QPushButton* button(int slot) const {
    static const char* const kNames[] = {"PresetButton1", "PresetButton2", "PresetButton3",
                                         "PresetButton4"};
    return child<QPushButton>(kNames[slot - 1]);
  }
  QLineEdit* nameEdit(int slot) const {
    // Builds the object name from the slot, for example "PresetNameEdit2"; the Latin-1 buffer
    // lives only until field() returns, which is all the lookup needs.
    return field(QString("PresetNameEdit%1").arg(slot).toLatin1().constData());
  }
  // Fires the named action directly, without opening any menu, so tests reach Store, Rename and
  // Noise Seed without mouse work.
  void menuItem(const char* name) { window->findChild<QAction*>(name)->trigger(); }
};

TEST_F(PresetsWindowTest, EachButtonHasItsPopupWithStoreAndRename) {
  const char* menus[] = {"PresetMenu1", "PresetMenu2", "PresetMenu3", "PresetMenu4"};
  for (const char* name : menus) {
    QMenu* menu = child<QMenu>(name);
    // ASSERT ends this test on a wrong count before actions()[1] is read.
    ASSERT_EQ(menu->actions().size(), 2) << name;
    EXPECT_EQ(menu->actions()[0]->text(), "Store");
    EXPECT_EQ(menu->actions()[1]->text(), "Rename");
  }
  EXPECT_EQ(window->findChild<QAction*>("StorePreset1")->toolTip(),
            "Store settings in this memory position");
  for (int slot = 1; slot <= 4; ++slot) {
    EXPECT_EQ(button(slot)->text(), QString("Memory %1").arg(slot));
    EXPECT_EQ(button(slot)->toolTip(), "Recall Stored Sweep Settings (Right-click to Store)");
    EXPECT_EQ(button(slot)->contextMenuPolicy(), Qt::CustomContextMenu);
  }
}

// Stores slot 3, changes the same three controls to other values, then recalls slot 3 to see the
// stored values return.
TEST_F(PresetsWindowTest, StoreChangeRecallShowsTheStoredSettingsAgain) {
  window->setText(Control::fEdit, "250");
  window->setChecked(Control::chkLoop, false);
  window->setItemIndex(Control::WaveForm, 1);
  menuItem("StorePreset3");
  window->setText(Control::fEdit, "4000");
  window->setChecked(Control::chkLoop, true);
  window->setItemIndex(Control::WaveForm, 2);
  QTest::mouseClick(button(3), Qt::LeftButton);
  EXPECT_EQ(field("fEdit")->text(), "250");
  EXPECT_FALSE(child<QCheckBox>("chkLoop")->isChecked());
  EXPECT_EQ(child<QComboBox>("WaveForm")->currentIndex(), 1);
  EXPECT_EQ(output.starts, 0);  // a recall switches nothing on
}

// Tools > Noise Seed... takes a typed seed for the window's noise, and refuses a text that is
// none; each preset keeps the seed it was stored with, and a click on it plays that seed again.
TEST_F(PresetsWindowTest, ThePresetsAndNoiseSeedChooseTheSeedOfTheWindowsNoise) {
  // The typing is queued with a zero timer because menuItem("NoiseSeed") does not return while the
  // modal dialog is open; the timer then fires inside the dialog's own event loop and finds it as
  // the active modal widget.
  const auto typeIntoSeedDialog = [this](const QString& text) {
    QTimer::singleShot(0, [text] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* edit = dialog->findChild<QLineEdit*>();
      edit->selectAll();
      QTest::keyClicks(edit, text);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    menuItem("NoiseSeed");
  };
  // The largest unsigned 64-bit value, to check that the seed keeps its full range through the
  // dialog, the engine and the stored preset.
  typeIntoSeedDialog("18446744073709551615");
  EXPECT_EQ(noiseSeed(), 18446744073709551615u);
  EXPECT_EQ(window->engine().values.NoiseSeed, 18446744073709551615u);
  // Slot 2 keeps this seed; the later rejected and accepted entries must not reach it.
  menuItem("StorePreset2");
  // A negative number is refused: the seed stays, and exactly one message reaches the presenter.
  typeIntoSeedDialog("-4");
  EXPECT_EQ(noiseSeed(), 18446744073709551615u) << "a text that is no seed changes nothing";
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_NE(presenter.messages[0].find("'-4' is no seed"), std::string::npos)
      << presenter.messages[0];
  typeIntoSeedDialog("42");
  EXPECT_EQ(window->engine().values.NoiseSeed, 42u);

  QTest::mouseClick(button(2), Qt::LeftButton);
  EXPECT_EQ(window->engine().values.NoiseSeed, 18446744073709551615u);
  QTest::mouseClick(button(1), Qt::LeftButton);  // never stored: the default seed
  EXPECT_EQ(window->engine().values.NoiseSeed, kDefaultNoiseSeed);
  EXPECT_EQ(noiseSeed(), kDefaultNoiseSeed);
}

TEST_F(PresetsWindowTest, RenameOpensABorderlessEditOnTheButtonsFace) {
  menuItem("RenamePreset2");  // slot 2
  QLineEdit* edit = nameEdit(2);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_FALSE(edit->hasFrame());
  EXPECT_EQ(edit->text(), "Memory 2");
  // The edit sits 5 pixels inside the button's top-left corner and is 80 by 14 pixels.
  EXPECT_EQ(edit->geometry(), QRect(button(2)->x() + 5, button(2)->y() + 5, 80, 14));
  // While the edit is open the window has no default button, so Return goes to the edit instead of
  // switching the output on.
  EXPECT_FALSE(window->onButtonDefault());
}

TEST_F(PresetsWindowTest, EnterCommitsTheNameThenTheNextEnterPressesOnOff) {
  window->setText(Control::fEdit, "777");  // unsaved: a recall would lose it
  menuItem("RenamePreset1");               // slot 1
  nameEdit(1)->selectAll();
  QTest::keyClicks(nameEdit(1), "Bass");
  // Keys as the window receives them, delivered to whichever control has the focus.
  QTest::keyClick(window->windowHandle(), Qt::Key_Return);
  EXPECT_EQ(button(1)->text(), "Bass");
  EXPECT_EQ(memorySlot(window->presets().memories, 1).Name, "Bass");
  EXPECT_FALSE(nameEdit(1)->isVisible());
  EXPECT_FALSE(nameEdit(1)->isEnabled());
  EXPECT_EQ(output.starts, 0);
  // With the edit closed, Return reaches the on/off default again: one start, and fEdit still
  // reads 777, so no recall took place.
  QTest::keyClick(window->windowHandle(), Qt::Key_Return);
  EXPECT_EQ(output.starts, 1);
  EXPECT_EQ(field("fEdit")->text(), "777");
}

TEST_F(PresetsWindowTest, EscapeLeavesTheEditOpenWithItsText) {
  menuItem("RenamePreset4");  // slot 4
  QTest::keyClicks(nameEdit(4), " X");
  // Escape neither cancels nor commits: the typed text stays in the open edit and the button
  // caption is unchanged.
  QTest::keyClick(nameEdit(4), Qt::Key_Escape);
  EXPECT_TRUE(nameEdit(4)->isVisible());
  EXPECT_EQ(nameEdit(4)->text(), "Memory 4 X");
  EXPECT_EQ(button(4)->text(), "Memory 4");
}

TEST_F(PresetsWindowTest, ClickingAnotherControlCommitsThenThatControlActs) {
  menuItem("RenamePreset3");  // slot 3
  nameEdit(3)->selectAll();
  QTest::keyClicks(nameEdit(3), "Room");
  QCheckBox* loop = child<QCheckBox>("chkLoop");
  // The click lands 7 pixels in at mid-height; the checks below expect the edit committed first
  // and the box then toggled to unchecked.
  QTest::mouseClick(loop, Qt::LeftButton, {}, QPoint(7, loop->height() / 2));
  EXPECT_EQ(button(3)->text(), "Room");
  EXPECT_FALSE(nameEdit(3)->isVisible());
  EXPECT_FALSE(loop->isChecked());
  // Committing restores the default button that the open edit had taken away.
  EXPECT_TRUE(window->onButtonDefault());
}

TEST_F(PresetsWindowTest, RenamingAgainPutsTheCaptionBack) {
  menuItem("RenamePreset1");
  QTest::keyClicks(nameEdit(1), "lost");
  // Choosing Rename again while the edit is open drops the uncommitted "lost" and starts over from
  // the caption.
  menuItem("RenamePreset1");
  EXPECT_EQ(nameEdit(1)->text(), "Memory 1");
}

// The right press that opens the button's menu takes the focus from the open edit before
// Rename is chosen: what was typed must not be committed by that.
TEST_F(PresetsWindowTest, RenameChosenByARightClickOnTheSameButtonPutsTheCaptionBack) {
  // Through the window system, as a mouse does: the press sets the focus, then opens the menu.
  const auto rightClickAndChoose = [this](const char* itemName) {
    // A point 2 pixels inside button 1, in window coordinates, so the press goes through the
    // window handle and moves the focus as a real press would.
    const QPoint besideTheEdit = button(1)->mapTo(window.get(), QPoint(2, 2));
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, besideTheEdit);
    QMenu* menu = child<QMenu>("PresetMenu1");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Null stands for leaving the menu with Escape and choosing nothing.
    if (itemName == nullptr) {
      QTest::keyClick(menu, Qt::Key_Escape);
      return;
    }
    QAction* item = window->findChild<QAction*>(itemName);
    // Clicks the centre of the item's rectangle in the menu's own window.
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(item).center());
  };
  menuItem("RenamePreset1");
  QTest::keyClicks(nameEdit(1), "lost");
  rightClickAndChoose("RenamePreset1");
  EXPECT_EQ(nameEdit(1)->text(), "Memory 1");
  EXPECT_TRUE(nameEdit(1)->isVisible());
  EXPECT_TRUE(nameEdit(1)->hasFocus());
  EXPECT_EQ(button(1)->text(), "Memory 1");
  EXPECT_EQ(memorySlot(window->presets().memories, 1).Name, "Memory 1");

  // Leaving the menu without choosing Rename leaves the edit: that commits, as ever.
  nameEdit(1)->selectAll();
  QTest::keyClicks(nameEdit(1), "Kept");
  rightClickAndChoose(nullptr);
  // The commit comes through queued focus events after the menu closes, so the test waits up to
  // 2000 ms for the caption.
  EXPECT_TRUE(QTest::qWaitFor([this] { return button(1)->text() == "Kept"; }, 2000));
  EXPECT_FALSE(nameEdit(1)->isVisible());
}

TEST_F(PresetsWindowTest, AnEmptyNameLeavesTheButtonWithoutCaption) {
  menuItem("RenamePreset1");
  nameEdit(1)->clear();
  // Key_Enter, from the keypad, commits the same way Return does, even with an empty name.
  QTest::keyClick(nameEdit(1), Qt::Key_Enter);
  EXPECT_EQ(button(1)->text(), "");
  EXPECT_EQ(memorySlot(window->presets().memories, 1).Name, "");
}

TEST_F(PresetsWindowTest, StoringKeepsTheGivenName) {
  menuItem("RenamePreset1");
  nameEdit(1)->setText("Mine");
  QTest::keyClick(nameEdit(1), Qt::Key_Return);
  window->setText(Control::Duration, "8");
  // Storing over a renamed slot keeps its name and takes the current Duration of "8".
  menuItem("StorePreset1");
  EXPECT_EQ(button(1)->text(), "Mine");
  EXPECT_EQ(memorySlot(window->presets().memories, 1).Duration, "8");
}

TEST_F(PresetsWindowTest, EnterOnAFocusedPresetButtonRecallsInsteadOfSwitching) {
  window->setText(Control::fEdit, "777");
  button(1)->setFocus();
  QTest::keyClick(button(1), Qt::Key_Return);
  // Return on the focused button recalls slot 1, which was never stored, so fEdit shows that
  // slot's "1000" in place of 777 and nothing starts.
  EXPECT_EQ(field("fEdit")->text(), "1000");
  EXPECT_EQ(output.starts, 0);
}

}  // namespace
}  // namespace quor::testing
