// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include "LedFrame.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// Fixture that drives the channel list and beat field from the keyboard and reads 16-bit samples
// back from the fake output's first ring buffer.
class ChannelsWindowTest : public WindowTest {
 protected:
  ChannelsWindowTest() { showWindow(); }

  QComboBox* channels() const { return child<QComboBox>("Channels"); }
  QString mark() const { return child<QLabel>("ChannelMark")->text(); }
  // Moves the list's selection as the arrow keys do.
  void choose(int index) {
    // The list needs focus, or the arrow key clicks below go elsewhere.
    channels()->setFocus();
    while (channels()->currentIndex() < index) QTest::keyClick(channels(), Qt::Key_Down);
    while (channels()->currentIndex() > index) QTest::keyClick(channels(), Qt::Key_Up);
  }
  // selectAll makes the typed keys replace the old text. Tab then leaves the field, which is when
  // the entry is checked; for example, "250" comes back as "100".
  void typeBeat(const QString& keys) {
    QLineEdit* beat = field("Beat");
    beat->setFocus();
    beat->selectAll();
    QTest::keyClicks(beat, keys);
    QTest::keyClick(beat, Qt::Key_Tab);
  }
  // F5 on the main window switches the tone on and off, as the On button does.
  void toggle() { QTest::keyClick(window.get(), Qt::Key_F5); }
  int16_t sample(size_t frame, int channel) const {
    const std::vector<uint8_t>& b = output.ring[0];
    // A stereo frame is 4 bytes, 2 per channel, low byte first. Frame 1 of channel 1 starts at
    // byte 4*1 + 2*1 = 6; going through uint16_t turns the two bytes back into a signed value.
    const size_t at = 4 * frame + 2 * static_cast<size_t>(channel);
    return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
  }
};

// The beat field is enabled only while Binaural (index 5) is chosen, and it caps a typed 250 at
// 100.
TEST_F(ChannelsWindowTest, TheListOffersTheSixModesAndTheBeatIsForBinauralOnly) {
  EXPECT_EQ(window->items(Control::Channels),
            (std::vector<std::string>{"Mono", "Left", "Right", "Both", "Both, right inverted",
                                      "Binaural"}));
  EXPECT_EQ(channels()->currentText(), "Mono");
  EXPECT_FALSE(field("Beat")->isEnabled());
  choose(5);
  EXPECT_TRUE(field("Beat")->isEnabled());
  typeBeat("250");
  EXPECT_EQ(field("Beat")->text(), "100");
  choose(4);
  EXPECT_FALSE(field("Beat")->isEnabled());
}

TEST_F(ChannelsWindowTest, APlayingToneShowsItsChannelsBesideTheLed) {
  toggle();
  ASSERT_FALSE(output.stereo);
  // The fake output does not call AudioOut1Start itself, so the test calls it to stand in for the
  // sound system.
  window->engine().toneSwitch.AudioOut1Start();
  EXPECT_EQ(mark(), "Mono");
  toggle();
  window->engine().toneSwitch.AudioOut1Stop();
  EXPECT_EQ(mark(), "");

  choose(1);
  toggle();
  ASSERT_TRUE(output.stereo);
  window->engine().toneSwitch.AudioOut1Start();
  EXPECT_EQ(mark(), "L");
  // With Left chosen, frame 1 carries sound in channel 0 only.
  EXPECT_NE(sample(1, 0), 0);
  EXPECT_EQ(sample(1, 1), 0);
  // Among two channels a choice is heard, and shown, from the next buffer on.
  choose(4);
  // "Both, right inverted" is shown as "L -R".
  EXPECT_EQ(mark(), "L -R");
  toggle();
  window->engine().toneSwitch.AudioOut1Stop();
}

// Presets 2 (Binaural, beat "4,5") and 3 (Right) are stored and then saved with Ctrl+S to the file
// the fake dialog returns. The window is then rebuilt with that file as its argument. Preset 1,
// not stored in this test, gives Mono and a disabled beat.
TEST_F(ChannelsWindowTest, PresetsKeepTheChannelsThroughASavedFile) {
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath("ears.qvp");
  choose(5);
  typeBeat("4,5");
  window->findChild<QAction*>("StorePreset2")->trigger();
  choose(2);
  window->findChild<QAction*>("StorePreset3")->trigger();
  dialogs.chosen = file;
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(presenter.errors, std::vector<std::string>{});

  GeneratorServices restarted = services();
  restarted.arguments = {file.toStdString()};
  // The old window is destroyed before the new one is created from the copied services.
  window.reset();
  window = createProgramWindows(restarted);
  showWindow();
  QTest::mouseClick(child<QPushButton>("PresetButton2"), Qt::LeftButton);
  EXPECT_EQ(channels()->currentText(), "Binaural");
  EXPECT_EQ(field("Beat")->text(), "4,5");
  EXPECT_TRUE(field("Beat")->isEnabled());
  QTest::mouseClick(child<QPushButton>("PresetButton1"), Qt::LeftButton);
  EXPECT_EQ(channels()->currentText(), "Mono");
  EXPECT_FALSE(field("Beat")->isEnabled());
}

}  // namespace
}  // namespace quor::testing
