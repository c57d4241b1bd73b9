// SPDX-License-Identifier: GPL-3.0-or-later
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "ApplicationTitle.h"
#include "ToneError.h"
#include "UpDown.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

class HandlersTest : public WindowTest {
 protected:
  HandlersTest() { showWindow(); }
};

TEST_F(HandlersTest, AMinusOrAFullStopTypedFirstBecomes1000) {
  for (const char* first : {"-", "."}) {
    field("fEdit")->clear();
    type("fEdit", first);
    EXPECT_EQ(field("fEdit")->text(), "1000") << first;
  }
}

TEST_F(HandlersTest, AClearedFrequencyStaysEmptyUntilItIsLeft) {
  field("fEdit")->setFocus();
  field("fEdit")->selectAll();
  QTest::keyClick(field("fEdit"), Qt::Key_Delete);
  EXPECT_EQ(field("fEdit")->text(), "");
  child<QPushButton>("PresetButton1")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(field("fEdit")->text(), "1000");
}

TEST_F(HandlersTest, SweepFrequenciesFallBackTo1000NotToTheirStartValues) {
  window->setActivePage(SignalPage::Sweep);
  for (const char* name : {"fInit", "fFinal"}) {
    field(name)->clear();
    type(name, "x");
    EXPECT_EQ(field(name)->text(), "1000") << name;
  }
}

TEST_F(HandlersTest, DecimalCommaAndPointAreBothTyped) {
  field("fEdit")->clear();
  type("fEdit", "12,5");
  EXPECT_EQ(field("fEdit")->text(), "12,5");
  type("fEdit", "");
  child<QPushButton>("PresetButton1")->setFocus(Qt::MouseFocusReason);
  EXPECT_FLOAT_EQ(window->engine().values.NormInitFreq,
                  12.5f / static_cast<float>(window->engine().values.SampleRate));
}

TEST_F(HandlersTest, TheFrequencySpinStopsAt22050AndStepsBy100) {
  auto* spin = child<UpDown>("FrequencyUpDown");
  window->setText(Control::fEdit, "21980");
  spin->stepUp();
  EXPECT_EQ(field("fEdit")->text(), "22050");
  spin->stepUp();
  EXPECT_EQ(field("fEdit")->text(), "22050");
  spin->stepDown();
  EXPECT_EQ(field("fEdit")->text(), "21950");
}

TEST_F(HandlersTest, AFrequencyTypedBeyondTheSpinRangeStaysAsTyped) {
  field("fEdit")->clear();
  type("fEdit", "30000");
  child<QPushButton>("PresetButton1")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(field("fEdit")->text(), "30000");
}

TEST_F(HandlersTest, EnterInAFieldPressesOnOff) {
  type("Duration", "");
  QTest::keyClick(field("Duration"), Qt::Key_Return);
  EXPECT_EQ(output.starts, 1);
  EXPECT_TRUE(output.active());
  QTest::keyClick(field("Duration"), Qt::Key_Enter);
  EXPECT_FALSE(output.active());
}

TEST_F(HandlersTest, F5TogglesFromAnywhereInTheWindow) {
  for (const char* name : {"chkLoop", "WaveForm", "fEdit"}) {
    QWidget* focus = child<QWidget>(name);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F5);
    EXPECT_TRUE(output.active()) << name;
    QTest::keyClick(focus, Qt::Key_F5);
    EXPECT_FALSE(output.active()) << name;
  }
  EXPECT_EQ(output.starts, 3);
}

// Ctrl+X is Cut in every text field of this desktop: the presets, kept nowhere else, must not
// go with a program that closed instead.
TEST_F(HandlersTest, CtrlXCutsInATextFieldAndExitsElsewhereAsCtrlQDoesEverywhere) {
  const auto ctrl = [this](Qt::Key key) {
    QTest::keyClick(window->windowHandle(), key, Qt::ControlModifier);
  };
  QLineEdit* frequency = field("fEdit");
  frequency->setFocus();
  frequency->selectAll();
  ctrl(Qt::Key_X);
  EXPECT_EQ(frequency->text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1000");
  EXPECT_TRUE(window->isVisible());

  window->findChild<QAction*>("RenamePreset1")->trigger();  // the name edit of preset 1
  field("PresetNameEdit1")->selectAll();
  ctrl(Qt::Key_X);
  EXPECT_EQ(field("PresetNameEdit1")->text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Memory 1");
  EXPECT_TRUE(window->isVisible());

  child<QWidget>("chkLoop")->setFocus();
  ctrl(Qt::Key_X);
  EXPECT_FALSE(window->isVisible());

  showWindow();
  frequency->setFocus();
  ctrl(Qt::Key_Q);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(HandlersTest, TabNeverStopsAtTheHiddenFlashButton) {
  QWidget* const start = QApplication::focusWidget();
  ASSERT_NE(start, nullptr);
  bool aroundTheWindow = false;
  for (int press = 0; press < 100 && !aroundTheWindow; ++press) {
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), child<QWidget>("btnFlash"));
    aroundTheWindow = QApplication::focusWidget() == start;
  }
  EXPECT_TRUE(aroundTheWindow);
}

TEST_F(HandlersTest, ActivationSetsTheCaptionOfWindowAndApplication) {
  EXPECT_EQ(window->windowTitle(), "Quor Generator 3.4");
  EXPECT_EQ(applicationTitle(), "Quor Generator 3.4");
}

TEST_F(HandlersTest, ActivationLetsThePulseFieldsFollowPulsedOn) {
  QCheckBox* pulsed = child<QCheckBox>("PulsedOn");
  pulsed->setChecked(true);  // bypasses the click handler, which would set the fields itself
  window->FormActivate();
  for (const char* name : {"Pulses", "DutyCycle", "PulsesUpDown", "DutyCycleUpDown"}) {
    EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
  }
  pulsed->setChecked(false);
  window->FormActivate();
  for (const char* name : {"Pulses", "DutyCycle", "PulsesUpDown", "DutyCycleUpDown"}) {
    EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
  }
}

// The level's hint says what the level means in dBFS, as it is typed; a text that is no level
// says nothing of it.
TEST_F(HandlersTest, TheLevelsHintShowsItInDecibelsBelowFullScale) {
  field("Amplitude")->selectAll();
  type("Amplitude", "80");
  EXPECT_TRUE(field("Amplitude")->toolTip().endsWith(QString("\nLevel 80 = \u221220 dBFS")))
      << field("Amplitude")->toolTip().toStdString();
  QTest::keyClick(field("Amplitude"), Qt::Key_Backspace);
  type("Amplitude", "1");
  EXPECT_TRUE(field("Amplitude")->toolTip().endsWith(QString("\nLevel 81 = \u221219 dBFS")))
      << field("Amplitude")->toolTip().toStdString();
  type("Amplitude", ".");
  EXPECT_FALSE(field("Amplitude")->toolTip().contains("dBFS"));
}

// A level being typed is not yet a level: "50." on the way to "50.5" is no mistake of the
// user's. What is wrong is said once, when the value is used.
TEST_F(HandlersTest, AFieldsErrorIsReportedOnceWhenItIsLeftNotWhileTyping) {
  window->setText(Control::Amplitude, "50");
  type("Amplitude", ".5");
  EXPECT_TRUE(presenter.errors.empty());
  EXPECT_EQ(field("Amplitude")->text(), "50.5");
  child<QPushButton>("PresetButton1")->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(presenter.errors.size(), 1u);
  EXPECT_EQ(presenter.errors[0], "'50.5' is not a valid integer value.");
  EXPECT_EQ(field("Amplitude")->text(), "50");

  // A typed mistake put right before the field is left is not reported at all.
  type("Amplitude", ".");
  QTest::keyClick(field("Amplitude"), Qt::Key_Backspace);
  child<QPushButton>("PresetButton1")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(presenter.errors.size(), 1u);
}

// A start uses the value too: the error is said, the level repaired, and no tone starts on a
// level the field does not show.
TEST_F(HandlersTest, AFieldsErrorIsReportedOnceWhenTheToneIsStartedFromIt) {
  window->setText(Control::Amplitude, "50");
  type("Amplitude", ".5");
  QTest::keyClick(field("Amplitude"), Qt::Key_F5);
  ASSERT_EQ(presenter.errors.size(), 1u);
  EXPECT_EQ(presenter.errors[0], "'50.5' is not a valid integer value.");
  EXPECT_EQ(field("Amplitude")->text(), "50");
  EXPECT_EQ(output.starts, 0);
  QTest::keyClick(field("Amplitude"), Qt::Key_Return);
  EXPECT_EQ(output.starts, 1);
  child<QPushButton>("PresetButton1")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(presenter.errors.size(), 1u);
}

// The up-down control beside a field steps with the arrow keys, as its buttons do.
TEST_F(HandlersTest, UpAndDownStepTheSpinFields) {
  const struct {
    const char* name;
    const char* up;
    const char* down;
  } fields[] = {{"Amplitude", "100", "99"}, {"Duration", "4", "3"}, {"fEdit", "1100", "1000"}};
  for (const auto& f : fields) {
    field(f.name)->setFocus();
    QTest::keyClick(field(f.name), Qt::Key_Up);
    EXPECT_EQ(field(f.name)->text(), f.up) << f.name;
    QTest::keyClick(field(f.name), Qt::Key_Down);
    EXPECT_EQ(field(f.name)->text(), f.down) << f.name;
  }
  window->setActivePage(SignalPage::Sweep);
  type("fFinal", "");
  QTest::keyClick(field("fFinal"), Qt::Key_Down);
  EXPECT_EQ(field("fFinal")->text(), "9900");
  child<QCheckBox>("PulsedOn")->click();
  type("Pulses", "");
  QTest::keyClick(field("Pulses"), Qt::Key_Up);
  EXPECT_EQ(field("Pulses")->text(), "2");
  type("DutyCycle", "");
  QTest::keyClick(field("DutyCycle"), Qt::Key_Down);
  EXPECT_EQ(field("DutyCycle")->text(), "40");
}

// Replaces a field's text as a user does: select it all, then type.
void retype(QLineEdit* edit, const QString& keys) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, keys);
}

// Ctrl moves a frequency by a semitone and Shift by a cent, from a number or a note name;
// the level keeps its one-decibel steps.
TEST_F(HandlersTest, CtrlAndShiftArrowsNudgeTheFrequenciesBySemitonesAndCents) {
  retype(field("fEdit"), "440");
  QTest::keyClick(field("fEdit"), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(field("fEdit")->text(), "466.164");
  QTest::keyClick(field("fEdit"), Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(field("fEdit"), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(field("fEdit")->text(), "415.305");
  QTest::keyClick(field("fEdit"), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(field("fEdit")->text(), "415.545");
  QTest::keyClick(field("fEdit"), Qt::Key_Tab);
  EXPECT_FLOAT_EQ(window->engine().values.NormInitFreq * 22050.0f, 415.545f);

  window->setActivePage(SignalPage::Sweep);
  retype(field("fInit"), "A4");
  QTest::keyClick(field("fInit"), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(field("fInit")->text(), "466.164");  // A#4
  retype(field("fFinal"), "1");
  QTest::keyClick(field("fFinal"), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(field("fFinal")->text(), "1");  // held at the spin's lowest frequency
  QTest::keyClick(field("fFinal"), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(field("fFinal")->text(), "1");  // both at once is neither

  field("Amplitude")->setFocus();
  QTest::keyClick(field("Amplitude"), Qt::Key_Down);
  EXPECT_EQ(field("Amplitude")->text(), "99");
  QTest::keyClick(field("Amplitude"), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(field("Amplitude")->text(), "99");  // no semitones in a level
}

// A note name typed into the field is the tone that starts.
TEST_F(HandlersTest, ANoteNameTypedIntoTheFrequencyPlaysItsFrequency) {
  retype(field("fEdit"), "C#5");
  EXPECT_EQ(field("fEdit")->text(), "C#5");
  QTest::keyClick(field("fEdit"), Qt::Key_F5);
  EXPECT_EQ(output.starts, 1);
  EXPECT_TRUE(presenter.messages.empty());
  EXPECT_NEAR(window->engine().values.NormInitFreq * 22050.0, 554.37, 0.005);
}

TEST_F(HandlersTest, ProgramChangesLetTheHandlersErrorReachTheCaller) {
  EXPECT_THROW(window->setText(Control::Amplitude, "50.5"), ToneError);
  EXPECT_TRUE(presenter.errors.empty());
}

TEST_F(HandlersTest, GuardedEndsTheHandlerAtTheFailingStep) {
  bool after = false;
  window->guarded([&] {
    throw std::runtime_error("Device lost");
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(presenter.errors, std::vector<std::string>{"Device lost."});
}

TEST_F(HandlersTest, SignalTypeChangingAlwaysAllowsTheChange) {
  bool allow = false;
  window->SignalTypeChanging(nullptr, allow);
  EXPECT_TRUE(allow);
}

TEST_F(HandlersTest, ExitClosesTheWindowAndStopsTheTone) {
  window->engine().toneSwitch.OnButtonClick();
  ASSERT_TRUE(output.active());
  window->findChild<QAction*>("Exit")->trigger();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(output.active());
}

TEST_F(HandlersTest, FlashHookRunsWhenSetAndNothingOtherwise) {
  window->flashScreen();  // nothing set: nothing happens
  int flashes = 0;
  window->onFlashScreen = [&] { ++flashes; };
  child<QPushButton>("btnFlash")->click();
  window->flashScreen();
  EXPECT_EQ(flashes, 2);
}

}  // namespace
}  // namespace quor::testing
