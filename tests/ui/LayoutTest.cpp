// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include "TfrmFrequencySlider.h"
#include "UpDown.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// Uses the window fixture as it is. Tests that need a shown window call showWindow themselves; the
// others inspect the window before it is shown.
class LayoutTest : public WindowTest {};

TEST_F(LayoutTest, TheWindowHasAFixedClientAreaAndNoMaximiseButton) {
  showWindow();
  // The central widget, not the frame, is 652 by 373; the menu bar and the frame add to the outer
  // size.
  EXPECT_EQ(window->centralWidget()->size(), QSize(652, 373));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Equal minimum and maximum sizes are what keep the window from being resized, alongside the
  // missing maximise hint.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  // The font is sized in pixels; in Qt a point-sized font would report -1 here.
  EXPECT_EQ(window->font().pixelSize(), 11);
  // The layout's captions fit only the condensed face (scripts/setup.sh installs it).
  EXPECT_EQ(QFontInfo(window->font()).family(), "DejaVu Sans Condensed");
}

TEST_F(LayoutTest, TheWindowStartsCentredOnTheScreen) {
  showWindow();
  const QRect screen = window->screen()->availableGeometry();
  // Only the horizontal centre is checked, and 2 pixels of slack allow for rounding when window
  // and screen widths differ in oddness.
  EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 2);
}

TEST_F(LayoutTest, TheCaptionIsTheProductNameUntilTheFirstActivation) {
  // The window is never shown or activated here, so the caption still lacks the version that
  // activation adds, as the handlers' tests show.
  EXPECT_EQ(window->windowTitle(), "Quor Generator");
}

// Each row gives an object name, the geometry relative to the control's parent, the shown text and
// the tooltip. A nullptr skips that check, while an empty string requires an empty text or
// tooltip.
TEST_F(LayoutTest, ControlsHaveTheirPlacesTextsAndHints) {
  const struct {
    const char* name;
    QRect place;
    const char* text;
    const char* hint;
  } controls[] = {
      {"OnButton", {534, 32, 75, 24}, "ON/OFF", "ON/OFF Switch"},
      {"OutputHelpButton", {530, 87, 18, 17}, "?", ""},
      {"btnFlash", {376, 511, 60, 20}, "btnFlash", ""},
      {"PresetButton1", {24, 19, 90, 25}, "Memory 1", nullptr},
      {"PresetButton2", {123, 19, 90, 25}, "Memory 2", nullptr},
      {"PresetButton3", {226, 19, 90, 25}, "Memory 3", nullptr},
      {"PresetButton4", {326, 19, 90, 25}, "Memory 4", nullptr},
      {"PresetsGroup", {16, 8, 445, 58}, " Presets ", ""},
      {"SignalGroup", {8, 87, 282, 266}, " Signal Parameters ", ""},
      {"PulsedGroup", {296, 88, 126, 127}, "        Pulsed Signal", ""},
      {"OutputGroup", {428, 88, 213, 257}, "Output Settings", "Settings for slow/fast computers."},
      {"SignalType", {7, 16, 260, 110}, nullptr, ""},
      // 4 pixels right of where it was designed: the caption "Frequency:" needs them.
      {"fEdit", {60, 24, 61, 24}, "1000", "Set the Signal Frequency here"},
      {"fInit", {13, 21, 49, 24}, "100", "Set the Sweep Start Frequency here"},
      {"fFinal", {126, 21, 49, 24}, "10000", ""},
      {"Logarithmic",
       {12, 57, 157, 19},
       "Logarithmic Sweep",
       "Increases the signal frequency logarithmically with time rather than linearly."},
      {"WaveForm", {8, 147, 121, 22}, nullptr, "Choose the Waveform of the Signal here"},
      {"Amplitude",
       {8, 193, 47, 24},
       "100",
       "Sets the output level of the generated Signal, 100 is maximum, 0 is minimum.\n"
       "Level 100 = 0 dBFS"},
      {"Duration", {86, 193, 38, 24}, "3", "Tone Duration"},
      {"chkLoop", {176, 195, 91, 20}, "Loop", ""},
      {"chkPositiveOffset", {11, 226, 142, 15}, "Positive offset", ""},
      {"PulsedOn", {8, 1, 17, 14}, "", ""},
      {"Pulses",
       {11, 35, 37, 24},
       "0",
       "Set the pulses per second you want here. Zero equals no pulses, i.e. continuous "
       "signal."},
      {"DutyCycle",
       {11, 89, 39, 24},
       "50",
       "The Duty Cycle is the ratio between signal and silence in a pulse."},
      {"WaveDevice",
       {8, 37, 173, 24},
       nullptr,
       "If you have more than one sound card, select your output device here"},
      {"FSList",
       {8, 79, 109, 24},
       nullptr,
       "Decrease this value if you have problems getting a smooth tone output. Decrease for "
       "better signal quality."},
      {"cboSoundQuality", {8, 124, 69, 24}, nullptr, ""},
      {"BufferSizeEdit",
       {8, 169, 84, 24},
       nullptr,
       "Increase this value if you have problems getting a smooth tone output. Decrease for "
       "faster parameter changes."},
      {"Buffers",
       {8, 215, 54, 24},
       nullptr,
       "Increase this value if you have problems getting a smooth tone output. Decrease for "
       "faster parameter changes."},
      {"ProgramImage", {121, 192, 42, 40}, nullptr, ""},
  };
  for (const auto& c : controls) {
    QWidget* w = child<QWidget>(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    // Geometry is relative to each parent, so fEdit at 60,24 is a place inside the Constant page,
    // not inside the window.
    EXPECT_EQ(w->geometry(), c.place) << c.name;
    if (c.hint != nullptr) {
      EXPECT_EQ(w->toolTip(), c.hint) << c.name;
    }
    // A row with no text ends here, after its place and hint are checked.
    if (c.text == nullptr) continue;
    QString text;
    // The text is read from whichever of button, line edit or group box the widget is. Any other
    // kind leaves it empty, so a non-null text given for such a control fails.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    EXPECT_EQ(text, c.text) << c.name;
  }
  // The pointing cursor and the default flag are what set OnButton apart from the other push
  // buttons.
  EXPECT_EQ(child<QPushButton>("OnButton")->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(child<QPushButton>("OnButton")->isDefault());
  // The pulsed check box sits in its group's caption line; the other check boxes start as laid out.
  EXPECT_EQ(child<QCheckBox>("PulsedOn")->parent()->objectName(), "PulsedGroup");
  EXPECT_TRUE(child<QCheckBox>("chkLoop")->isChecked());
  EXPECT_TRUE(child<QCheckBox>("Logarithmic")->isChecked());
  EXPECT_FALSE(child<QCheckBox>("PulsedOn")->isChecked());
}

// The fields are children of the page widgets themselves, so the page that is not current hides
// its fields with it. Page 0, Constant, is current at start.
TEST_F(LayoutTest, TheSignalTypePagesAreConstantAndSweep) {
  auto* pages = child<QTabWidget>("SignalType");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), "Constant Frequency");
  EXPECT_EQ(pages->tabText(1), "Frequency Sweep");
  EXPECT_EQ(pages->widget(0)->objectName(), "Constant");
  EXPECT_EQ(pages->widget(1)->objectName(), "Sweep");
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(child<QLineEdit>("fEdit")->parent(), pages->widget(0));
  EXPECT_EQ(child<QLineEdit>("fInit")->parent(), pages->widget(1));
}

// Each row is minimum, maximum, step and start position. The three frequency spins share 1 to
// 22050 in steps of 100, while DutyCycle steps by 10 from 50.
TEST_F(LayoutTest, SpinsHaveTheirRangesStepsAndStartPositions) {
  const struct {
    const char* name;
    int minimum, maximum, step, position;
  } spins[] = {{"FrequencyUpDown", 1, 22050, 100, 1000},
               {"InitialFrequencyUpDown", 1, 22050, 100, 100},
               {"FinalFrequencyUpDown", 1, 22050, 100, 10000},
               {"AmplitudeUpDown", 0, 100, 1, 100},
               {"DurationUpDown", 1, 120, 1, 3},
               {"PulsesUpDown", 0, 120, 1, 0},
               {"DutyCycleUpDown", 1, 100, 10, 50}};
  for (const auto& s : spins) {
    const UpDown::Range& r = child<UpDown>(s.name)->range();
    EXPECT_EQ(r.minimum, s.minimum) << s.name;
    EXPECT_EQ(r.maximum, s.maximum) << s.name;
    EXPECT_EQ(r.step, s.step) << s.name;
    EXPECT_EQ(r.position, s.position) << s.name;
  }
  EXPECT_EQ(child<UpDown>("AmplitudeUpDown")->toolTip(), "Change the Amplitude by 1dB");
  EXPECT_EQ(child<UpDown>("DurationUpDown")->toolTip(),
            "Change the Tone Duration in 1 Second Steps");
  // The pulse spin and field start disabled, matching PulsedOn starting unchecked.
  EXPECT_FALSE(child<UpDown>("PulsesUpDown")->isEnabled());
  EXPECT_FALSE(child<QLineEdit>("Pulses")->isEnabled());
}

// Items are compared in order because the settings keep an index: index 3 of FSList must stay
// 24000 for a kept choice to read back the same.
TEST_F(LayoutTest, ListsHoldTheirItemsAndTakeNoTypedText) {
  const struct {
    const char* name;
    QStringList items;
  } lists[] = {{"FSList", {"5512.5", "11025", "22050", "24000", "48000", "44100", "96000"}},
               {"cboSoundQuality", {"8 bit", "16 bit", "24 bit", "32 float"}},
               {"BufferSizeEdit", {"4096", "8192", "16384", "32768", "64536"}},
               {"Buffers", {"2", "3", "4"}}};
  for (const auto& l : lists) {
    auto* box = child<QComboBox>(l.name);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, l.items) << l.name;
    // A list that takes no typed text can only hold one of its listed values.
    EXPECT_FALSE(box->isEditable()) << l.name;
  }
}

// Each row gives the caption with its & mnemonic, the shortcut, and whether the item is enabled
// and checkable. An empty QKeySequence requires the item to have no shortcut.
TEST_F(LayoutTest, TheMenuHasItsCaptionsShortcutsAndCheckItems) {
  const struct {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    bool enabled;
    bool checkable;
  } items[] = {
      {"LoadToneSettings", "&Load Tone Settings", QKeySequence("Ctrl+L"), true, false},
      {"SaveToneSettingsAs", "&Save Tone Settings As...", QKeySequence("Ctrl+S"), true, false},
      {"RunScript", "&Run Tone Script", QKeySequence("Ctrl+R"), true, false},
      {"OpenScriptEditor", "Open Script &Editor", QKeySequence("Ctrl+E"), true, false},
      {"Exit", "&Exit", QKeySequence("Ctrl+X"), true, false},
      {"ShowFrequencySlider", "Show &Frequency Slider", QKeySequence("Ctrl+F"), true, true},
      {"DisableScreensaver", "Disable Screensaver when active", {}, true, true},
      {"FlashScreenWhenFinished", "Flash screen when finished", {}, true, true},
      {"Dither", "Dither", {}, true, true},
      {"OnOff", "On/Off", QKeySequence("F5"), true, false},
      {"MainHelp", "&Main Help", QKeySequence("F1"), true, false},
      {"AboutProgram", "&About this program...", {}, true, false},
  };
  for (const auto& i : items) {
    auto* action = window->findChild<QAction*>(i.name);
    ASSERT_NE(action, nullptr) << i.name;
    EXPECT_EQ(action->text(), i.caption) << i.name;
    EXPECT_EQ(action->shortcut(), i.shortcut) << i.name;
    EXPECT_EQ(action->isEnabled(), i.enabled) << i.name;
    EXPECT_EQ(action->isCheckable(), i.checkable) << i.name;
  }
  QStringList menus;
  // The menu bar's top-level actions are the menus, compared by caption and in order.
  for (QAction* menu : window->menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Tools", "&Help"}));
}

// Each check item is paired with another option, to show that choosing it flips its own mark and
// leaves the paired mark as it was.
TEST_F(LayoutTest, EachCheckItemInvertsOnlyItsOwnMarkWhenChosen) {
  const struct {
    const char* name;
    MenuOption option, other;
  } items[] = {
      {"FlashScreenWhenFinished", MenuOption::FlashScreenWhenFinished,
       MenuOption::DisableScreensaver},
      {"DisableScreensaver", MenuOption::DisableScreensaver, MenuOption::FlashScreenWhenFinished},
      {"Dither", MenuOption::Dither, MenuOption::FlashScreenWhenFinished},
      {"SoftStartStop", MenuOption::SoftStartStop, MenuOption::Dither},
  };
  for (const auto& i : items) {
    // Comparing against the state before the trigger, rather than a fixed value, keeps the test
    // apart from each option's default.
    const bool before = window->menuChecked(i.option);
    const bool otherBefore = window->menuChecked(i.other);
    window->findChild<QAction*>(i.name)->trigger();
    EXPECT_NE(window->menuChecked(i.option), before) << i.name;
    EXPECT_EQ(window->menuChecked(i.other), otherBefore) << i.name;
  }
}

TEST_F(LayoutTest, OnButtonIsTheActiveControlAtStart) {
  showWindow();
  // Showing the window gives the focus to OnButton first, so Space or Return at start reaches the
  // ON/OFF switch.
  EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("OnButton"));
}

// Writes two images to the working directory; asserting each save makes a failed write fail the
// test.
TEST_F(LayoutTest, SavesAScreenshotOfBothPages) {
  showWindow();
  ASSERT_TRUE(window->grab().save(QDir::current().filePath("main-window.png")));
  window->setActivePage(SignalPage::Sweep);
  ASSERT_TRUE(window->grab().save(QDir::current().filePath("main-window-sweep.png")));
}

// Captions must fit: every label and check box shows its whole text at the window's font.
TEST_F(LayoutTest, NoCaptionIsClipped) {
  showWindow();
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    // A label must be at least as wide as its text's advance at its own font.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << label->text().toStdString();
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // Buttons without text, and buttons hidden within the window such as btnFlash, are skipped.
    if (button->text().isEmpty() || !button->isVisibleTo(window.get())) continue;
    // A check box needs its size hint, which includes the indicator. Other buttons need the text
    // advance plus 6 pixels of margin.
    const int needed = qobject_cast<QCheckBox*>(button) != nullptr
                           ? button->sizeHint().width()
                           : button->fontMetrics().horizontalAdvance(button->text()) + 6;
    EXPECT_GE(button->width(), needed) << button->objectName().toStdString();
  }
}

// A list shows its choice in its field: each of the program's own items must fit there whole,
// or a choice reads as another word ("Both, right invert").
TEST_F(LayoutTest, EveryListShowsEachOfItsItemsWhole) {
  showWindow();
  for (QComboBox* box : window->findChildren<QComboBox*>()) {
    const QString name = box->objectName();
    // The devices are named by the sound system; the wave forms are drawn beside a picture.
    if (name == "WaveDevice" || name == "WaveForm") continue;
    QStyleOptionComboBox option;
    option.initFrom(box);
    // The edit-field rectangle the style reports is where the current choice is drawn, so each
    // item is measured against that, not against the whole box.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i) {
      // The label is drawn one pixel in from each side of the field.
      EXPECT_GE(field.width() - 2, box->fontMetrics().horizontalAdvance(box->itemText(i)))
          << name.toStdString() << ": " << box->itemText(i).toStdString();
    }
  }
}

// A caption that runs into its field reads as one word with the value ("Frequency:1000").
TEST_F(LayoutTest, NoCaptionTouchesAField) {
  showWindow();
  // 2 pixels on each side: a field closer than that to a caption counts as touching it.
  constexpr int kGap = 2;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    // The label's rectangle is widened sideways only. For example, a label at x 10 and 50 wide
    // covers 8 to 61 after widening.
    const QRect room = label->geometry().adjusted(-kGap, 0, kGap, 0);
    for (QWidget* sibling :
         label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const bool field = qobject_cast<QLineEdit*>(sibling) != nullptr ||
                         qobject_cast<QComboBox*>(sibling) != nullptr ||
                         qobject_cast<UpDown*>(sibling) != nullptr;
      // Fields not visible in the window are skipped, such as those on the page that is not
      // current.
      if (!field || !sibling->isVisibleTo(window.get())) continue;
      EXPECT_FALSE(room.intersects(sibling->geometry()))
          << label->text().toStdString() << " and " << sibling->objectName().toStdString();
    }
  }
}

// The ON/OFF button is the default button and keeps that look; whether it has the keyboard
// focus must still show, or Space presses a button that nobody can see is chosen.
TEST_F(LayoutTest, TheFocusedOnOffButtonLooksFocused) {
  showWindow();
  auto* onOff = child<QPushButton>("OnButton");
  // Tab focus goes to chkLoop first, so the grab below shows OnButton without focus.
  child<QWidget>("chkLoop")->setFocus(Qt::TabFocusReason);
  const QImage unfocused = onOff->grab().toImage();
  onOff->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(onOff->hasFocus());
  // Any difference in pixels counts as a visible focus mark.
  EXPECT_NE(onOff->grab().toImage(), unfocused);
}

// On a small or scaled screen (a scale factor of 2 on 1280x1024 leaves 640x512) both windows
// open within the screen's available area, the slider's maximum field on the screen.
TEST_F(LayoutTest, FirstSizesFitTheScreensAvailableArea) {
  showWindow();
  const QRect available = window->screen()->availableGeometry();
  EXPECT_TRUE(available.contains(window->frameGeometry()))
      << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on "
      << available.width() << "x" << available.height();
  // A positive visible width means the ON/OFF button is not pushed out of the shown part of the
  // window.
  EXPECT_TRUE(child<QPushButton>("OnButton")->visibleRegion().boundingRect().width() > 0);

  // Choosing the item shows the slider window; waiting until it is exposed gives it its real frame
  // geometry.
  window->findChild<QAction*>("ShowFrequencySlider")->trigger();
  TfrmFrequencySlider* slider = window->frmFrequencySlider();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(slider));
  EXPECT_TRUE(available.contains(slider->frameGeometry()))
      << slider->frameGeometry().width() << " wide on " << available.width();
  const QLineEdit* maximum = slider->maxFreqEdit();
  // The maximum field's screen rectangle is built from its top-left corner mapped to global
  // coordinates and its own size.
  EXPECT_TRUE(available.contains(QRect(maximum->mapToGlobal(QPoint(0, 0)), maximum->size())));
}

}  // namespace
}  // namespace quor::testing
