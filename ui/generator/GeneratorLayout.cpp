// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's widgets: names, kinds, texts, hints, places and spin ranges.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "FrequencyReadout.h"
#include "LedFrame.h"
#include "ProgramIcon.h"
#include "TfrmGenerator.h"
#include "UpDown.h"
#include "WaveFormList.h"
#include "WindowFont.h"
#include "WindowLayout.h"

namespace quor {

namespace {
// The base of the level field's tooltip; the textChanged handler in buildSignalGroup appends the
// dBFS line to it.
constexpr const char* kLevelHint =
    "Sets the output level of the generated Signal, 100 is maximum, 0 is minimum.";
}  // namespace

namespace {

constexpr const char* kPresetHint = "Recall Stored Sweep Settings (Right-click to Store)";
constexpr const char* kBufferHint =
    "Increase this value if you have problems getting a smooth tone output. Decrease for "
    "faster parameter changes.";

// adjustSize fits the label to its text in the current font, so its width depends on the font.
// buildSignalGroup measures that width to place the frequency field. The object name is set only
// when one is given.
QLabel* addLabel(QWidget* parent, const char* text, int left, int top, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name != nullptr) label->setObjectName(name);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QGroupBox* addGroup(QWidget* parent, const char* name, const char* caption, QRect place) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  group->setGeometry(place);
  return group;
}

}  // namespace

// Registers the field under its control in both edits_ and widgets_, replacing any earlier entry
// for that control. textEdited comes only from the user's typing, never from setText, so typed()
// sees only user input. The event filter sends the field's events through this window's
// eventFilter.
QLineEdit* TfrmGenerator::addEdit(QWidget* parent, Control control, QRect place, const char* hint) {
  auto* field = new QLineEdit(parent);
  field->setGeometry(place);
  if (hint != nullptr) field->setToolTip(hint);
  edits_[control] = field;
  widgets_[control] = field;
  connect(field, &QLineEdit::textEdited, this, [this, control] { typed(control); });
  field->installEventFilter(this);
  return field;
}

// The spin steps the edit that edit(field) returns, so in every call here addEdit for the same
// control comes first. Each step writes through setText inside guarded, so an error ends the step
// and is shown once.
UpDown* TfrmGenerator::addUpDown(QWidget* parent, Control field, const char* name, int minimum,
                                 int maximum, int step, int position) {
  auto* spin = new UpDown(
      parent, edit(field), {minimum, maximum, step, position},
      [this, field](const std::string& text) { guarded([&] { setText(field, text); }); });
  spin->setObjectName(name);
  return spin;
}

// clicked is not raised by setChecked, so checks that code sets, such as the initial ones in
// buildWindow, raise no userEvent.
QCheckBox* TfrmGenerator::addCheck(QWidget* parent, Control control, const char* name,
                                   const char* caption, QRect place) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(place);
  checks_[control] = box;
  widgets_[control] = box;
  connect(box, &QCheckBox::clicked, this,
          [this, control] { userEvent(control, ControlEvent::Click); });
  return box;
}

QComboBox* TfrmGenerator::addList(QWidget* parent, Control control, const char* name, QRect place,
                                  const char* hint) {
  // WaveForm alone gets the WaveFormList subclass, which buildSignalGroup later casts back to;
  // every other list is a plain QComboBox.
  QComboBox* box = control == Control::WaveForm ? new WaveFormList(parent) : new QComboBox(parent);
  box->setObjectName(name);
  box->setGeometry(place);
  if (hint != nullptr) box->setToolTip(hint);
  lists_[control] = box;
  widgets_[control] = box;
  // Only a user's choice raises the change; a selection set by code raises nothing.
  connect(box, &QComboBox::activated, this,
          [this, control] { userEvent(control, ControlEvent::Change); });
  return box;
}

// The order matters. The groups create every edit and check before the initial texts and marks are
// applied at the end. Those are set through setText and setChecked, which raise neither textEdited
// nor clicked, so no handler runs for them.
void TfrmGenerator::buildWindow() {
  setObjectName("frmGenerator");
  setWindowTitle("Quor Generator");
  setWindowIcon(programIcon());
  setFont(windowFont());
  // Leaves out the maximize button: every widget sits at a fixed place made for one size.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  setCentralWidget(client);

  LED_ = new LedFrame(client);
  LED_->setObjectName("LED");
  OnButton_ = new OnOffButton("ON/OFF", client);
  OnButton_->setObjectName("OnButton");
  OnButton_->setGeometry(534, 32, 75, 24);
  OnButton_->setToolTip("ON/OFF Switch");
  OnButton_->setCursor(Qt::PointingHandCursor);
  OnButton_->setDefault(true);
  widgets_[Control::OnButton] = OnButton_;
  connect(OnButton_, &QPushButton::clicked, this, [this] { userToggle(); });

  // What plays now, under the switch; frames the device has taken less its latency.
  readout_ = new FrequencyReadout(client, [this] {
    // heardFrames answers a negative count when nothing can be told. The -1.0 then makes the
    // readout keep its text, since update ignores values that are not above zero.
    const int64_t heard = services_.output->heardFrames();
    return heard < 0 ? -1.0 : engine_->toneSwitch.frequencyAt(heard);
  });
  readout_->setGeometry(466, 62, 175, 20);
  readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  buildPresetsGroup(client);
  buildSignalGroup(client);
  buildPulsedGroup(client);
  buildOutputGroup(client);
  buildChannelsGroup(client);

  // Sits on the top edge of the output settings group, above it.
  auto* help = new QPushButton("?", client);
  help->setObjectName("OutputHelpButton");
  help->setGeometry(530, 87, 18, 17);
  help->setAutoDefault(true);  // Enter on the focused button presses it, as on the presets
  help->raise();
  connect(help, &QPushButton::clicked, this, [this] { guarded([this] { OutputHelpClick(); }); });

  // Below the visible client area; only code presses it, so no key may reach it.
  auto* flash = new QPushButton("btnFlash", client);
  flash->setObjectName("btnFlash");
  flash->setGeometry(376, 511, 60, 20);
  flash->setFocusPolicy(Qt::NoFocus);
  // Routed through guarded like the other buttons, so an error in the flash is shown once and ends
  // it.
  connect(flash, &QPushButton::clicked, this, [this] { guarded([this] { btnFlashClick(); }); });

  for (const InitialControl& initial : initialTexts()) {
    edit(initial.control)->setText(initial.text);
  }
  for (Control control : initiallyChecked()) check(control)->setChecked(true);
  // The menu is built last, once every control it may refer to exists.
  buildMenu();
}

void TfrmGenerator::buildPresetsGroup(QWidget* parent) {
  QGroupBox* group = addGroup(parent, "PresetsGroup", " Presets ", {16, 8, 445, 58});
  // The left edges of the four buttons, indexed by slot - 1. memoryButtons_ and nameEdits_ are
  // indexed the same way, so kMemorySlots must not exceed four.
  static constexpr int kLefts[] = {24, 123, 226, 326};
  for (int slot = 1; slot <= kMemorySlots; ++slot) {
    const auto i = static_cast<size_t>(slot - 1);
    auto* button = new QPushButton(QString("Memory %1").arg(slot), group);
    button->setObjectName(QString("PresetButton%1").arg(slot));
    button->setGeometry(kLefts[i], 19, 90, 25);
    button->setToolTip(kPresetHint);
    button->setAutoDefault(true);
    memoryButtons_[i] = button;
    // followNoiseSeed runs inside the same guarded call after recall, so an error in recall skips
    // it.
    connect(button, &QPushButton::clicked, this, [this, slot] {
      guarded([this, slot] {
        presets_->recall(slot);
        followNoiseSeed();
      });
    });

    auto* menu = new QMenu(button);
    menu->setObjectName(QString("PresetMenu%1").arg(slot));
    QAction* store = menu->addAction("Store");
    store->setObjectName(QString("StorePreset%1").arg(slot));
    if (slot == 1) store->setToolTip("Store settings in this memory position");
    QAction* rename = menu->addAction("Rename");
    rename->setObjectName(QString("RenamePreset%1").arg(slot));
    connect(store, &QAction::triggered, this,
            [this, slot] { guarded([this, slot] { presets_->store(slot); }); });
    connect(rename, &QAction::triggered, this, [this, slot] {
      if (renameAwaitingMenu_ == slot) renameAwaitingMenu_ = 0;  // the typed text is dropped
      guarded([this, slot] { presets_->BeginRename(slot); });
    });
    // A chosen item acts after the menu has hidden itself, within the same event.
    connect(menu, &QMenu::aboutToHide, this, [this, slot] {
      // aboutToHide comes before a chosen action's triggered. The zero-delay timer defers
      // presetMenuClosed to a later event-loop pass, after Store or Rename has already acted.
      QTimer::singleShot(0, this, [this, slot] { presetMenuClosed(slot); });
    });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    // With CustomContextMenu, a right-click raises customContextMenuRequested with a point in the
    // button's coordinates. That point is mapped to the screen for popup.
    connect(button, &QPushButton::customContextMenuRequested, this,
            [button, menu](const QPoint& at) { menu->popup(button->mapToGlobal(at)); });

    // The name edit lies on the button's face, so that the button shows around it.
    auto* nameEdit = new QLineEdit(group);
    nameEdit->setObjectName(QString("PresetNameEdit%1").arg(slot));
    // Inset 5 px from the button's left and top, and 80 px wide against the button's 90, so the
    // button's edge shows all round.
    nameEdit->setGeometry(kLefts[i] + 5, 19 + 5, 80, 14);
    nameEdit->setFrame(false);
    QPalette face = nameEdit->palette();
    // The edit's base takes the window colour, so its face blends into the button instead of
    // showing a white field.
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    nameEdit->setPalette(face);
    nameEdit->setTextMargins(0, 0, 0, 0);
    // Hidden and disabled until a rename begins. This window's event filter sees its events.
    nameEdit->hide();
    nameEdit->setEnabled(false);
    nameEdit->installEventFilter(this);
    nameEdits_[i] = nameEdit;
  }
}

void TfrmGenerator::buildSignalGroup(QWidget* parent) {
  SignalGroup_ = addGroup(parent, "SignalGroup", " Signal Parameters ", {8, 87, 282, 266});
  QGroupBox* group = SignalGroup_;

  SignalType_ = new QTabWidget(group);
  SignalType_->setObjectName("SignalType");
  SignalType_->setGeometry(7, 16, 260, 110);
  auto* constant = new QWidget;
  constant->setObjectName("Constant");
  auto* sweep = new QWidget;
  sweep->setObjectName("Sweep");
  SignalType_->addTab(constant, "Constant Frequency");
  SignalType_->addTab(sweep, "Frequency Sweep");
  // Only a user's change of page asks; a page set by code does not.
  connect(SignalType_->tabBar(), &QTabBar::tabBarClicked, this, [this] {
    bool allowChange = true;
    SignalTypeChanging(SignalType_, allowChange);
  });

  // The caption's width depends on the font; where it needs the room the field moves right,
  // so that the two never read as one word ("Frequency:1000").
  constexpr int kGap = 3;
  QLabel* caption = addLabel(constant, "Frequency:", kGap, 29);
  // For example, a caption ending at x = 60 puts the field at 63, while a caption ending at x = 40
  // leaves it at 56.
  const QRect field(std::max(56, caption->x() + caption->width() + kGap), 24, 61, 24);
  addEdit(constant, Control::fEdit, field, "Set the Signal Frequency here")->setObjectName("fEdit");
  // Range 1 to 22050 Hz, step 100, starting at 1000.
  addUpDown(constant, Control::fEdit, "FrequencyUpDown", 1, 22050, 100, 1000)->setNudgesPitch(true);
  // For a field at 56 and 61 wide, right() is 116, so the label goes to 116 + 1 + 15 + 4 = 136.
  addLabel(constant, "Hz", field.right() + 1 + 15 + 4, 29);  // beyond the spin buttons

  addLabel(sweep, "Initial Frequency:", 13, 5);
  addEdit(sweep, Control::fInit, {13, 21, 49, 24}, "Set the Sweep Start Frequency here")
      ->setObjectName("fInit");
  addUpDown(sweep, Control::fInit, "InitialFrequencyUpDown", 1, 22050, 100, 100)
      ->setNudgesPitch(true);
  addLabel(sweep, "Hz", 80, 26);
  addLabel(sweep, "Final Frequency:", 126, 5);
  addEdit(sweep, Control::fFinal, {126, 21, 49, 24}, nullptr)->setObjectName("fFinal");
  addUpDown(sweep, Control::fFinal, "FinalFrequencyUpDown", 1, 22050, 100, 10000)
      ->setNudgesPitch(true);
  addLabel(sweep, "Hz", 193, 26);
  addCheck(sweep, Control::Logarithmic, "Logarithmic", "Logarithmic Sweep", {12, 57, 157, 19})
      ->setToolTip(
          "Increases the signal frequency logarithmically with time rather than linearly.");
  addCheck(sweep, Control::Synchronized, "Synchronized", "Synchronized", {170, 57, 86, 19})
      ->setToolTip(
          "A synchronized exponential sweep for measurements: its rate is rounded so that "
          "every harmonic's impulse response lands at a known time; the period adapts to it.");

  addLabel(group, "Wave Form", 8, 132);
  QComboBox* waveForm = addList(group, Control::WaveForm, "WaveForm", {8, 147, 121, 22},
                                "Choose the Waveform of the Signal here");
  // The static_cast relies on addList having created a WaveFormList for Control::WaveForm.
  WaveForm_ = static_cast<WaveFormList*>(waveForm);

  addLabel(group, "Level", 8, 178);
  QLineEdit* level = addEdit(group, Control::Amplitude, {8, 193, 47, 24}, kLevelHint);
  level->setObjectName("Amplitude");
  // Each level step is a decibel below full scale: the hint says where the level stands.
  QObject::connect(level, &QLineEdit::textChanged, level, [level](const QString& text) {
    bool whole = false;
    const int value = text.trimmed().toInt(&whole);
    QString hint = kLevelHint;
    if (whole) {
      const int dbfs = value - 100;
      hint += QString("\nLevel %1 = %2 dBFS")
                  .arg(value)
                  .arg(dbfs < 0 ? QString("\u2212%1").arg(-dbfs) : QString::number(dbfs));
    }
    level->setToolTip(hint);
  });
  // 0 to 100 in steps of 1, starting at 100, which is 0 dBFS.
  addUpDown(group, Control::Amplitude, "AmplitudeUpDown", 0, 100, 1, 100)
      ->setToolTip("Change the Amplitude by 1dB");

  addLabel(group, "Period", 86, 178);
  addEdit(group, Control::Duration, {86, 193, 38, 24}, "Tone Duration")->setObjectName("Duration");
  // 1 to 120 seconds in steps of 1, starting at 3.
  addUpDown(group, Control::Duration, "DurationUpDown", 1, 120, 1, 3)
      ->setToolTip("Change the Tone Duration in 1 Second Steps");
  addLabel(group, "sec", 143, 198);
  addCheck(group, Control::chkLoop, "chkLoop", "Loop", {176, 195, 91, 20});
  addCheck(group, Control::chkPositiveOffset, "chkPositiveOffset", "Positive offset",
           {11, 226, 142, 15});
}

void TfrmGenerator::buildPulsedGroup(QWidget* parent) {
  PulsedGroup_ = addGroup(parent, "PulsedGroup", "        Pulsed Signal", {296, 88, 126, 127});
  // The group itself is registered as a control and gets this window's event filter, so it can be
  // addressed and watched like the fields inside it.
  widgets_[Control::PulsedGroup] = PulsedGroup_;
  PulsedGroup_->installEventFilter(this);
  QGroupBox* group = PulsedGroup_;
  // Without a caption, in the group's caption line, where the leading spaces leave room.
  addCheck(group, Control::PulsedOn, "PulsedOn", "", {8, 1, 17, 14})->raise();

  addLabel(group, "Pulses/sec", 11, 20);
  addEdit(group, Control::Pulses, {11, 35, 37, 24},
          "Set the pulses per second you want here. Zero equals no pulses, i.e. continuous "
          "signal.")
      ->setObjectName("Pulses");
  // The spins are registered in widgets_ under their own controls, so they can be enabled and
  // disabled together with their edits.
  widgets_[Control::PulsesUpDown] = addUpDown(group, Control::Pulses, "PulsesUpDown", 0, 120, 1, 0);
  addLabel(group, "/s", 66, 40);

  addLabel(group, "Duty Cycle", 11, 74);
  addEdit(group, Control::DutyCycle, {11, 89, 39, 24},
          "The Duty Cycle is the ratio between signal and silence in a pulse.")
      ->setObjectName("DutyCycle");
  widgets_[Control::DutyCycleUpDown] =
      addUpDown(group, Control::DutyCycle, "DutyCycleUpDown", 1, 100, 10, 50);
  addLabel(group, "%", 68, 94);
  for (Control control :
       {Control::Pulses, Control::DutyCycle, Control::PulsesUpDown, Control::DutyCycleUpDown}) {
    // The pulse fields and their spins start disabled, like Beat in the Channels group.
    widget(control)->setEnabled(false);
  }
}

void TfrmGenerator::buildOutputGroup(QWidget* parent) {
  QGroupBox* group = addGroup(parent, "OutputGroup", "Output Settings", {428, 88, 213, 257});
  group->setToolTip("Settings for slow/fast computers.");

  widgets_[Control::DeviceListCaption] =
      addLabel(group, "Device (Sound Card)", 8, 22, "DeviceListCaption");
  addList(group, Control::WaveDevice, "WaveDevice", {8, 37, 173, 24},
          "If you have more than one sound card, select your output device here");
  addLabel(group, "Bandwidth [Hz]", 8, 64);
  addList(group, Control::FSList, "FSList", {8, 79, 109, 24},
          "Decrease this value if you have problems getting a smooth tone output. Decrease "
          "for better signal quality.");
  addLabel(group, "Signal resolution [bit]", 8, 109);
  addList(group, Control::cboSoundQuality, "cboSoundQuality", {8, 124, 69, 24}, nullptr);
  addLabel(group, "Buffer Size", 8, 154);
  addList(group, Control::BufferSizeEdit, "BufferSizeEdit", {8, 169, 84, 24}, kBufferHint);
  addLabel(group, "Signal Buffers", 8, 200);
  addList(group, Control::Buffers, "Buffers", {8, 215, 54, 24}, kBufferHint);

  // The items are filled only after each list has been registered by addList, since setItems
  // addresses them by control.
  setItems(Control::FSList, bandwidthItems());
  setItems(Control::cboSoundQuality, resolutionItems());
  setItems(Control::BufferSizeEdit, bufferSizeItems());
  setItems(Control::Buffers, bufferCountItems());

  auto* image = new QLabel(group);
  image->setObjectName("ProgramImage");
  image->setGeometry(121, 192, 42, 40);
  // The 64 px pixmap is stretched into 42 by 40, so it is drawn slightly narrower than it is tall.
  image->setPixmap(programPixmap(64));
  image->setScaledContents(true);
}

}  // namespace quor
