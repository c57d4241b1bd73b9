// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu, its shortcuts and the help topic behind each item.
#include <QAction>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QSignalBlocker>

#include "Fade.h"
#include "FlashWindowSequence.h"
#include "HelpWindow.h"
#include "Noise.h"
#include "NoteName.h"
#include "ScreensaverRule.h"
#include "TfrmGenerator.h"

namespace quor {

namespace {

constexpr const char* kHelpTopic = "helpTopic";
constexpr int kMainTopic = 1;
constexpr int kAboutTopic = 3;
constexpr int kRunScriptTopic = 4;
constexpr int kFileMenuTopic = 5;

QAction* addItem(QMenu* menu, const char* name, const char* caption, QKeySequence shortcut = {},
                 int topic = 0) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  // An item without a topic of its own shows its menu's topic.
  action->setProperty(kHelpTopic, topic != 0 ? topic : menu->menuAction()->property(kHelpTopic));
  return action;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption, int topic) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  menu->menuAction()->setProperty(kHelpTopic, topic);
  return menu;
}

// Lets a dimmed item be highlighted, so that F1 can tell what it is for.
class MenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// A check item inverts its own mark before it reports the choice, while the item's handler is
// the one meant to invert it: the item's own inversion is taken back first.
void onCheckItemChosen(QAction* item, TfrmGenerator* window, const std::function<void()>& handler) {
  QObject::connect(item, &QAction::triggered, window, [item, window, handler](bool checked) {
    {
      const QSignalBlocker quiet(item);
      item->setChecked(!checked);
    }
    window->guarded(handler);
  });
}

}  // namespace

void TfrmGenerator::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");

  QMenu* file = addMenu(bar, "FileMenu", "&File", kFileMenuTopic);
  QAction* load = addItem(file, "LoadToneSettings", "&Load Tone Settings", Qt::CTRL | Qt::Key_L);
  connect(load, &QAction::triggered, this,
          [this] { guarded([this] { LoadToneSettingsClick(); }); });
  QAction* save =
      addItem(file, "SaveToneSettingsAs", "&Save Tone Settings As...", Qt::CTRL | Qt::Key_S);
  connect(save, &QAction::triggered, this,
          [this] { guarded([this] { SaveToneSettingsAsClick(); }); });
  file->addSeparator()->setObjectName("ToneSettingsSeparator");
  QAction* runScript =
      addItem(file, "RunScript", "&Run Tone Script", Qt::CTRL | Qt::Key_R, kRunScriptTopic);
  runScript->setEnabled(false);  // until the script dialog exists
  connect(runScript, &QAction::triggered, this,
          [this] { guarded([this] { RunToneScriptClick(); }); });
  QAction* editor = addItem(file, "OpenScriptEditor", "Open Script &Editor", Qt::CTRL | Qt::Key_E);
  connect(editor, &QAction::triggered, this,
          [this] { guarded([this] { OpenScriptEditorClick(); }); });
  file->addSeparator()->setObjectName("ExitSeparator");
  QAction* exit = addItem(file, "Exit", "&Exit", Qt::CTRL | Qt::Key_X);
  // In a text field Ctrl+X cuts, as everywhere on this desktop, and the field takes the key
  // before the menu does; Ctrl+Q, the desktop's own key for quitting, exits from anywhere.
  exit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  connect(exit, &QAction::triggered, this, [this] { guarded([this] { ExitClick(); }); });

  QMenu* tools = addMenu(bar, "ToolsMenu", "&Tools", kMainTopic);
  QAction* slider =
      addItem(tools, "ShowFrequencySlider", "Show &Frequency Slider", Qt::CTRL | Qt::Key_F);
  slider->setCheckable(true);
  slider->setEnabled(false);  // until the slider window exists
  connect(slider, &QAction::triggered, this,
          [this] { guarded([this] { ShowFrequencySliderClick(); }); });
  QAction* screensaver = addItem(tools, "DisableScreensaver", "Disable Screensaver when active");
  screensaver->setCheckable(true);
  screensaver->setChecked(true);
  QAction* flash = addItem(tools, "FlashScreenWhenFinished", "Flash screen when finished");
  flash->setCheckable(true);
  flash->setChecked(true);
  // Off unless asked for, so that samples stay exact.
  QAction* dither = addItem(tools, "Dither", "Dither");
  dither->setCheckable(true);
  dither->setToolTip("TPDF dither on 8-, 16- and 24-bit samples");
  onCheckItemChosen(dither, this, [this] {
    setMenuChecked(MenuOption::Dither, !menuChecked(MenuOption::Dither));
  });
  // Off unless asked for, as the dither, so that samples stay as documented.
  QAction* soft = addItem(tools, "SoftStartStop", "Soft start and stop");
  soft->setCheckable(true);
  soft->setToolTip("A raised-cosine fade in at every start and out at every stop");
  onCheckItemChosen(soft, this, [this] {
    setMenuChecked(MenuOption::SoftStartStop, !menuChecked(MenuOption::SoftStartStop));
  });
  QAction* fade = addItem(tools, "FadeLength", "Fade &Length...");
  connect(fade, &QAction::triggered, this, [this] { guarded([this] { FadeLengthClick(); }); });
  QAction* seed = addItem(tools, "NoiseSeed", "Noise &Seed...");
  seed->setToolTip("The number every sample of the noises follows from");
  connect(seed, &QAction::triggered, this, [this] { guarded([this] { NoiseSeedClick(); }); });
  QAction* reference = addItem(tools, "NoteReference", "Note &Reference (A4)...");
  reference->setToolTip("The frequency of A4 that note names such as C#5 or Bb2-10c start from");
  connect(reference, &QAction::triggered, this,
          [this] { guarded([this] { NoteReferenceClick(); }); });
  onCheckItemChosen(screensaver, this, [this] { DisableScreensaverClick(*this); });
  onCheckItemChosen(flash, this, [this] { FlashScreenWhenFinishedClick(*this); });
  menuOptions_ = {{MenuOption::ShowFrequencySlider, slider},
                  {MenuOption::DisableScreensaver, screensaver},
                  {MenuOption::FlashScreenWhenFinished, flash},
                  {MenuOption::Dither, dither},
                  {MenuOption::SoftStartStop, soft}};
  tools->addSeparator()->setObjectName("OnOffSeparator");
  QAction* onOff = addItem(tools, "OnOff", "On/Off", Qt::Key_F5);
  connect(onOff, &QAction::triggered, this, [this] { userToggle(); });

  QMenu* help = addMenu(bar, "HelpMenu", "&Help", kMainTopic);
  // F1 is the item's shortcut, shown beside it; on a highlighted menu item it opens that
  // item's topic instead (menuKeyFilter).
  QAction* mainHelp = addItem(help, "MainHelp", "&Main Help", Qt::Key_F1);
  connect(mainHelp, &QAction::triggered, this, [this] { guarded([this] { MainHelpClick(); }); });
  QAction* about = addItem(help, "AboutProgram", "&About this program...", {}, kAboutTopic);
  about->setEnabled(false);  // until the About window exists
  connect(about, &QAction::triggered, this, [this] { guarded([this] { AboutClick(); }); });

  menus_ = {file, tools, help};
  auto* menuStyle = new MenuStyle;
  menuStyle->setParent(this);
  for (QMenu* menu : menus_) {
    menu->setStyle(menuStyle);
    menu->installEventFilter(this);
  }
  bar->installEventFilter(this);
}

void TfrmGenerator::FadeLengthClick() {
  bool chosen = false;
  const int milliseconds = QInputDialog::getInt(
      this, windowTitle(), "Length of the soft start and stop in milliseconds:", fadeLength(),
      kShortestFadeMs, kLongestFadeMs, 1, &chosen);
  if (chosen) setFadeLength(milliseconds);
}

// A text field, since the seed takes all 64 bits, more than the integer dialog holds.
void TfrmGenerator::NoiseSeedClick() {
  bool chosen = false;
  const QString typed = QInputDialog::getText(
      this, windowTitle(),
      "Seed of the noises, a whole number from 0 to 18446744073709551615:", QLineEdit::Normal,
      QString::number(noiseSeed()), &chosen);
  if (!chosen) return;
  const auto seed = parseNoiseSeed(typed.trimmed().toStdString());
  if (!seed) {
    showMessage("'" + typed.toStdString() +
                "' is no seed: type a whole number from 0 to 18446744073709551615. The seed "
                "stays " +
                std::to_string(noiseSeed()) + ".");
    return;
  }
  setNoiseSeed(*seed);
  followNoiseSeed();
}

void TfrmGenerator::followNoiseSeed() {
  engine_->values.NoiseSeed = noiseSeed();
}

void TfrmGenerator::NoteReferenceClick() {
  bool chosen = false;
  const double hertz = QInputDialog::getDouble(
      this, windowTitle(),
      "Frequency of A4 in Hz, for the note names typed as frequencies:", noteReference(),
      kLowestNoteReference, kHighestNoteReference, 2, &chosen);
  if (chosen) setNoteReference(hertz);
}

int TfrmGenerator::helpTopicOf(const QAction* action) const {
  const int topic = action != nullptr ? action->property(kHelpTopic).toInt() : 0;
  return topic > 0 ? topic : kMainTopic;
}

// F1 on a highlighted menu item opens that item's topic. The key is claimed from Main Help's
// shortcut first, which would otherwise answer it with the main topic.
bool TfrmGenerator::menuKeyFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
    return false;
  }
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
  const QAction* highlighted = nullptr;
  auto* menu = qobject_cast<QMenu*>(watched);
  auto* bar = qobject_cast<QMenuBar*>(watched);
  if (menu != nullptr) {
    highlighted = menu->activeAction() != nullptr ? menu->activeAction() : menu->menuAction();
  } else if (bar != nullptr) {
    highlighted = bar->activeAction();
    if (highlighted == nullptr) return false;
  } else {
    return false;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (menu != nullptr) {
    for (QMenu* open : menus_) open->hide();
  }
  const int topic = helpTopicOf(highlighted);
  guarded([this, topic] { helpWindow_->showTopic(topic); });
  return true;
}

}  // namespace quor
