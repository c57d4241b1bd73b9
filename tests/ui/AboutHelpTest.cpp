// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolButton>

#include "HelpWindow.h"
#include "TAboutBox.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// Fixture for the About box and help window tests; the constructor shows the main window, so every
// test starts with it on screen and with nothing opened yet.
class AboutHelpTest : public WindowTest {
 protected:
  AboutHelpTest() { showWindow(); }
  // findChild returns nullptr when no QAction has that object name, and the tests call trigger on
  // the result directly, so they rely on the menu actions keeping these names.
  QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
};

// The About box is not modal, yet the main window refuses input while it is up. The test checks
// this by typing "7" into fEdit before and after OK and comparing the text with a snapshot.
TEST_F(AboutHelpTest, AboutIsNotModalAndTheMainWindowTakesNoInputUntilOk) {
  action("AboutProgram")->trigger();
  TAboutBox& about = window->aboutBox();
  EXPECT_TRUE(about.isVisible());
  EXPECT_FALSE(about.isModal());
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_FALSE(window->takesInput());
  // Snapshot taken before any keystroke, so a refused "7" leaves the text equal to it and an
  // accepted one does not.
  const QString frequency = field("fEdit")->text();
  QTest::keyClicks(field("fEdit"), "7");
  EXPECT_EQ(field("fEdit")->text(), frequency);
  EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text(), "Quor Generator");
  EXPECT_EQ(about.findChild<QLabel*>("Version")->text(), "Version 3.4");
  const QLabel* licence = about.findChild<QLabel*>("Licence");
  // ASSERT rather than EXPECT because the label is dereferenced on the next line; a null pointer
  // stops the test there.
  ASSERT_NE(licence, nullptr);
  EXPECT_TRUE(licence->text().contains("GNU General Public License, version 3 or later"));
  EXPECT_FALSE(about.findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
  QTest::mouseClick(about.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
  EXPECT_TRUE(window->takesInput());
  QTest::keyClicks(field("fEdit"), "7");
  EXPECT_NE(field("fEdit")->text(), frequency);
}

// Closing the box through close() instead of OK must also hand the input back.
TEST_F(AboutHelpTest, ClosingTheAboutWindowAnyWayGivesTheMainWindowItsInputBack) {
  window->AboutClick();
  window->aboutBox().close();
  EXPECT_TRUE(window->takesInput());
}

// Main Help opens topic 1 and the Output help button opens topic 2. The window title is "Quor
// Generator Help: " followed by the page's document title.
TEST_F(AboutHelpTest, MainHelpAndTheQuestionMarkOpenTheirTopics) {
  action("MainHelp")->trigger();
  HelpWindow& help = window->helpWindow();
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(help.currentTopic(), 1);
  EXPECT_EQ(help.browser()->documentTitle(), "Quor Generator");
  EXPECT_EQ(help.windowTitle(), "Quor Generator Help: Quor Generator");
  // The Output help button belongs to the main window, so it is looked up there with child and not
  // in the help window.
  QTest::mouseClick(child<QPushButton>("OutputHelpButton"), Qt::LeftButton);
  EXPECT_EQ(help.currentTopic(), 2);
  EXPECT_EQ(help.browser()->documentTitle(), "Output Settings");
  EXPECT_EQ(help.windowTitle(), "Quor Generator Help: Output Settings");
}

// Topics are numbered from 1, so topic n's title is titles[n - 1]. Each page must have more than
// 300 characters of plain text, and the topic number tags any failure.
TEST_F(AboutHelpTest, EveryTopicExplainsItsSubject) {
  const char* titles[] = {"Quor Generator", "Output Settings", "About Quor Generator",
                          "Run Tone Script", "File menu"};
  for (int topic = 1; topic <= 5; ++topic) {
    window->helpWindow().showTopic(topic);
    EXPECT_EQ(window->helpWindow().browser()->documentTitle(), titles[topic - 1]);
    EXPECT_GT(window->helpWindow().browser()->toPlainText().size(), 300) << topic;
  }
}

// The anchor whose text is `text` on the page shown, clicked as a user would.
void clickLink(QTextBrowser* browser, const QString& text) {
  // A null cursor means the text is not on the page. ASSERT inside this void helper returns only
  // from the helper, and gtest then marks the calling test as failed.
  const QTextCursor found = browser->document()->find(text);
  ASSERT_FALSE(found.isNull()) << text.toStdString();
  QTextCursor inside(found);
  // The click point is taken one character inside the match, so it lands on the link's own text
  // and not on the edge it shares with the character before it.
  inside.setPosition(found.selectionStart() + 1);
  const QPoint at = browser->cursorRect(inside).center();
  // The click goes to the viewport because cursorRect gives viewport coordinates and the browser
  // takes its mouse input there.
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
}

// F1 in fEdit opens topic 1, so the history runs Quor Generator, then Contents, then Run Tone
// Script. Back twice returns to the start and disables Back; Forward and Alt+Right walk forward to
// the end and disable Forward; Alt+Left steps back once.
TEST_F(AboutHelpTest, TheContentsLeadToEveryTopicAndBackAndForwardRetraceTheWay) {
  QTest::keyClick(field("fEdit"), Qt::Key_F1);
  HelpWindow& help = window->helpWindow();
  // The clicks that follow need the help window mapped on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  auto* contents = help.findChild<QToolButton*>("ContentsButton");
  auto* back = help.findChild<QToolButton*>("BackButton");
  auto* forward = help.findChild<QToolButton*>("ForwardButton");
  ASSERT_TRUE(contents != nullptr && back != nullptr && forward != nullptr);
  // At the first page there is no history ahead yet.
  EXPECT_FALSE(forward->isEnabled());

  QTest::mouseClick(contents, Qt::LeftButton);
  EXPECT_EQ(help.windowTitle(), "Quor Generator Help: Contents");
  const QString page = help.browser()->toHtml();
  // QUOR_HELP_SOURCE_DIR names the folder of the help pages; exactly five topic*.html files must
  // be there, and the contents page must link to each by its bare file name.
  const QStringList topics = QDir(QUOR_HELP_SOURCE_DIR).entryList({"topic*.html"});
  ASSERT_EQ(topics.size(), 5);
  for (const QString& topic : topics) {
    EXPECT_TRUE(page.contains("href=\"" + topic + "\"")) << topic.toStdString();
  }

  clickLink(help.browser(), "Run Tone Script");
  EXPECT_EQ(help.browser()->documentTitle(), "Run Tone Script");
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(help.browser()->documentTitle(), "Contents");
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(help.browser()->documentTitle(), "Quor Generator");
  EXPECT_FALSE(back->isEnabled());
  QTest::mouseClick(forward, Qt::LeftButton);
  EXPECT_EQ(help.browser()->documentTitle(), "Contents");
  QTest::keyClick(help.browser(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(help.browser()->documentTitle(), "Run Tone Script");
  EXPECT_FALSE(forward->isEnabled());
  QTest::keyClick(help.browser(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(help.browser()->documentTitle(), "Contents");
}

// Given a folder that does not exist, showTopic(3) writes the path it looked for, folder plus
// "/topic3.html", into the browser and titles the window "Help not found".
TEST_F(AboutHelpTest, AMissingTopicIsSaidInTheHelpWindow) {
  HelpWindow help("/nonexistent/help");
  help.showTopic(3);
  EXPECT_TRUE(help.browser()->toPlainText().contains("/nonexistent/help/topic3.html"));
  EXPECT_EQ(help.windowTitle(), "Quor Generator Help: Help not found");
}

// Menu titles and their items map to help topics: File items to 5, except Run Script to 4; Tools
// and Help to 1; About to 3. A null action falls back to topic 1.
TEST_F(AboutHelpTest, MenuItemsLeadToTheirHelpTopics) {
  const struct {
    const char* item;
    int topic;
  } topics[] = {{"FileMenu", 5}, {"LoadToneSettings", 5}, {"RunScript", 4},
                {"Exit", 5},     {"ToolsMenu", 1},        {"OnOff", 1},
                {"HelpMenu", 1}, {"MainHelp", 1},         {"AboutProgram", 3}};
  for (const auto& t : topics) EXPECT_EQ(window->helpTopicOf(action(t.item)), t.topic) << t.item;
  EXPECT_EQ(window->helpTopicOf(nullptr), 1);
}

TEST_F(AboutHelpTest, F1OnAHighlightedMenuItemOpensItsTopic) {
  // F1 in the open menu `menu` with `item` highlighted: the topic shown, the menu closed.
  const auto pressF1On = [this](const char* menu, const char* item) {
    QMenu* open = child<QMenu>(menu);
    // A menu handles keys only while it is shown, so it is opened as a popup at the window's
    // top-left before an item is highlighted.
    open->popup(window->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(open));
    open->setActiveAction(action(item));
    QTest::keyClick(open, Qt::Key_F1);
    EXPECT_FALSE(open->isVisible()) << menu;
    return window->helpWindow().currentTopic();
  };
  EXPECT_EQ(pressF1On("FileMenu", "RunScript"), 4);
  // In the menu of Main Help itself, whose shortcut F1 is, the highlighted item's still.
  EXPECT_EQ(pressF1On("HelpMenu", "AboutProgram"), 3);
}

TEST_F(AboutHelpTest, F1OnAMenuTitleChosenWithAltOpensThatMenusTopic) {
  // Alt reaches the menu bar only in the active window, so the test activates the window and waits
  // for that first.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  field("fEdit")->setFocus();
  // Alt alone puts the menu bar into keyboard navigation, on its first title, File.
  QTest::keyClick(field("fEdit"), Qt::Key_Alt);
  QMenuBar* bar = window->menuBar();
  ASSERT_EQ(bar->activeAction(), child<QMenu>("FileMenu")->menuAction());
  // F1 with the File title active shows the File menu topic, 5.
  QTest::keyClick(bar, Qt::Key_F1);
  EXPECT_EQ(window->helpWindow().currentTopic(), 5);
}

// F1 with focus in an ordinary field falls back to the main topic, 1.
TEST_F(AboutHelpTest, F1ElsewhereOpensTheMainTopic) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  field("fEdit")->setFocus();
  QTest::keyClick(field("fEdit"), Qt::Key_F1);
  EXPECT_EQ(window->helpWindow().currentTopic(), 1);
}

}  // namespace
}  // namespace quor::testing
