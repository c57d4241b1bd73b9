// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>

#include "UpDown.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// Records the events the controls raise, in place of the engine's wiring.
class RecordingSink : public ControlEventSink {
 public:
  void controlEvent(Control control, ControlEvent event) override {
    // Events are kept in the order they arrive, with duplicates, so a count is the number of times
    // a pair was raised.
    events.emplace_back(control, event);
  }
  int count(Control control, ControlEvent event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), std::pair{control, event}));
  }
  std::vector<std::pair<Control, ControlEvent>> events;
};

// Fixture that swaps the window's event sink for the recorder. The destructor puts back the
// engine's wiring before the sink member is destroyed, so the window never keeps a pointer to a
// sink that no longer exists.
class EventMappingTest : public WindowTest {
 protected:
  EventMappingTest() {
    showWindow();
    window->setEventSink(&sink);
  }
  ~EventMappingTest() override { window->setEventSink(&window->engine().wiring); }
  RecordingSink sink;
};

struct Field {
  const char* name;
  Control control;
};
// Object name to Control for the seven text fields; the tests below walk this list in order.
const Field kFields[] = {{"fEdit", Control::fEdit},        {"fInit", Control::fInit},
                         {"fFinal", Control::fFinal},      {"Amplitude", Control::Amplitude},
                         {"Duration", Control::Duration},  {"Pulses", Control::Pulses},
                         {"DutyCycle", Control::DutyCycle}};

// Each typed character raises one Change, so "12" gives 2. PulsedOn is switched on because the
// pulse fields take typing only when it is on.
TEST_F(EventMappingTest, EveryTypedCharacterRaisesTheFieldsChange) {
  window->setChecked(Control::PulsedOn, true);  // the pulse fields take typing only when on
  window->setActivePage(SignalPage::Sweep);
  for (const Field& f : kFields) {
    sink.events.clear();
    // Forced on, so that a field the current state leaves disabled still takes the keys.
    field(f.name)->setEnabled(true);
    type(f.name, "12");
    EXPECT_EQ(sink.count(f.control, ControlEvent::Change), 2) << f.name;
  }
}

// setText with the field's current text raises nothing. Appending "0" raises exactly one Change,
// and the new text reaches the widget.
TEST_F(EventMappingTest, ProgramTextChangesRaiseChangeOnlyWhenTheTextDiffers) {
  for (const Field& f : kFields) {
    sink.events.clear();
    const std::string before = window->text(f.control);
    window->setText(f.control, before);
    EXPECT_EQ(sink.count(f.control, ControlEvent::Change), 0) << f.name;
    window->setText(f.control, before + "0");
    EXPECT_EQ(sink.count(f.control, ControlEvent::Change), 1) << f.name;
    EXPECT_EQ(field(f.name)->text().toStdString(), before + "0");
  }
}

// One step up rewrites each field's text. Duration, for example, goes from 3 to 4, and the next
// test's down arrow takes it to 2.
TEST_F(EventMappingTest, ASpinStepRewritesTheTextAndRaisesChange) {
  const struct {
    const char* spin;
    Control field;
    const char* after;
  } spins[] = {{"FrequencyUpDown", Control::fEdit, "1100"},
               {"InitialFrequencyUpDown", Control::fInit, "200"},
               {"FinalFrequencyUpDown", Control::fFinal, "10100"},
               {"AmplitudeUpDown", Control::Amplitude, "100"},
               {"DurationUpDown", Control::Duration, "4"},
               {"PulsesUpDown", Control::Pulses, "1"},
               {"DutyCycleUpDown", Control::DutyCycle, "60"}};
  for (const auto& s : spins) {
    sink.events.clear();
    child<UpDown>(s.spin)->stepUp();
    EXPECT_EQ(window->text(s.field), s.after) << s.spin;
    // The level is already at its top: the text stays, and so no change is raised.
    EXPECT_EQ(sink.count(s.field, ControlEvent::Change), s.field == Control::Amplitude ? 0 : 1)
        << s.spin;
  }
}

// The spin box has exactly two tool-button arrows; only the down arrow is clicked, giving one
// Change and Duration 2.
TEST_F(EventMappingTest, ClickingTheSpinArrowsSteps) {
  auto* spin = child<UpDown>("DurationUpDown");
  auto arrows = spin->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  for (QToolButton* arrow : arrows) {
    if (arrow->arrowType() == Qt::DownArrow) QTest::mouseClick(arrow, Qt::LeftButton);
  }
  EXPECT_EQ(window->text(Control::Duration), "2");
  EXPECT_EQ(sink.count(Control::Duration, ControlEvent::Change), 1);
}

TEST_F(EventMappingTest, LeavingAFieldForAnotherControlRaisesExit) {
  for (const Field& f : kFields) {
    field(f.name)->setEnabled(true);
    // fEdit is on the Constant page and the other fields are on the Sweep page, so the page
    // holding each field is shown before it gets focus.
    window->setActivePage(std::string(f.name) == "fEdit" ? SignalPage::Constant
                                                         : SignalPage::Sweep);
    field(f.name)->setFocus(Qt::OtherFocusReason);
    // Events are cleared after the field gains focus, so only those raised by leaving it are
    // counted.
    sink.events.clear();
    child<QPushButton>("OnButton")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(sink.count(f.control, ControlEvent::Exit), 1) << f.name;
  }
}

// Focus lost because the window was deactivated, or because a popup opened, raises no Exit.
TEST_F(EventMappingTest, LosingTheWindowsActivationIsNoExit) {
  field("fEdit")->setFocus();
  sink.events.clear();
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(field("fEdit"), &away);
  QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(field("fEdit"), &menu);
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(EventMappingTest, CheckBoxesRaiseClickByUserAndByCodeWhenTheStateChanges) {
  const struct {
    const char* name;
    Control control;
  } boxes[] = {{"chkLoop", Control::chkLoop},
               {"chkPositiveOffset", Control::chkPositiveOffset},
               {"PulsedOn", Control::PulsedOn},
               {"Logarithmic", Control::Logarithmic}};
  window->setActivePage(SignalPage::Sweep);
  for (const auto& b : boxes) {
    sink.events.clear();
    QCheckBox* box = child<QCheckBox>(b.name);
    const bool before = box->isChecked();
    // The click lands 7 pixels from the left edge, on the check indicator, at mid-height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
    EXPECT_NE(box->isChecked(), before) << b.name;
    // Setting the state the box already has raises nothing, and setting the opposite one raises a
    // Click, so the user's click plus this gives 2.
    window->setChecked(b.control, box->isChecked());  // no change: no event
    window->setChecked(b.control, !box->isChecked());
    EXPECT_EQ(sink.count(b.control, ControlEvent::Click), 2) << b.name;
  }
}

TEST_F(EventMappingTest, ListsRaiseChangeOnlyForTheUsersChoice) {
  const struct {
    const char* name;
    Control control;
  } lists[] = {{"WaveForm", Control::WaveForm},
               {"WaveDevice", Control::WaveDevice},
               {"FSList", Control::FSList},
               {"cboSoundQuality", Control::cboSoundQuality},
               {"BufferSizeEdit", Control::BufferSizeEdit},
               {"Buffers", Control::Buffers}};
  for (const auto& l : lists) {
    sink.events.clear();
    // An index set by code raises nothing, even when it changes the selection.
    window->setItemIndex(l.control, 0);
    EXPECT_TRUE(sink.events.empty()) << l.name;
    QComboBox* box = child<QComboBox>(l.name);
    box->setFocus();
    // This relies on each list having at least two items, so Down moves to index 1.
    QTest::keyClick(box, Qt::Key_Down);  // the next item, chosen from the keyboard
    EXPECT_EQ(box->currentIndex(), 1) << l.name;
    EXPECT_EQ(sink.count(l.control, ControlEvent::Change), 1) << l.name;
  }
}

TEST_F(EventMappingTest, APageSetByCodeRaisesNothing) {
  window->setActivePage(SignalPage::Sweep);
  // The page set by code is the tab whose widget is named "Sweep".
  EXPECT_EQ(child<QTabWidget>("SignalType")->currentWidget()->objectName(), "Sweep");
  EXPECT_EQ(window->activePage(), SignalPage::Sweep);
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(EventMappingTest, AClickOnThePulsedGroupRaisesItsClick) {
  auto* group = child<QGroupBox>("PulsedGroup");
  // The click lands at (90, 60) inside the group's frame and raises one PulsedGroup Click.
  QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(90, 60));
  EXPECT_EQ(sink.count(Control::PulsedGroup, ControlEvent::Click), 1);
}

}  // namespace
}  // namespace quor::testing
