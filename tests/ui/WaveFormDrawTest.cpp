// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QPainter>
#include <algorithm>

#include "WaveFormList.h"
#include "WaveformPictures.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// The brush and text colours are distinct, so each drawn pixel shows which colour painted it.
const QColor kBrush(10, 200, 30);
const QColor kText(0, 0, 0);
// This is opaque pure red, the see-through colour of the waveform pictures.
constexpr QRgb kRed = 0xFFFF0000;

// The canvas is filled white, so anything WaveFormDrawItem does not paint stays white. The default
// size is 121 by 20.
QImage drawItem(const QImage& picture, const QString& text, QSize size = {121, 20}) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  WaveFormDrawItem(painter, QRect(QPoint(0, 0), size), picture, text, kBrush, kText);
  return canvas;
}

TEST(WaveformPicturesTest, ThreeSixteenSquarePicturesWithRedSeeThroughAreas) {
  for (const char* name : {"SINE", "SQUARE", "TRIANGULAR"}) {
    const QImage picture = waveformPicture(name);
    ASSERT_EQ(picture.size(), QSize(16, 16)) << name;
    int red = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) red += picture.pixel(x, y) == kRed;
    }
    EXPECT_GT(red, 100) << name;  // mostly background
    EXPECT_LT(red, 256) << name;  // with a trace on it
  }
  EXPECT_NE(waveformPicture("SINE"), waveformPicture("SQUARE"));
  // A name with no picture gives a null image.
  EXPECT_TRUE(waveformPicture("NOISE").isNull());
}

TEST(WaveformPicturesTest, ThePictureIsDrawnSeventeenRowsHighWithRedInTheBrushColour) {
  // Every row its own colour, and a red see-through column at the left.
  QImage picture(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y) {
    // Row y has green 10*y, so all 16 rows differ and any drawn row can be matched to its source
    // row.
    for (int x = 0; x < 16; ++x) picture.setPixel(x, y, x == 0 ? kRed : qRgb(0, 10 * y, 200));
  }
  const QImage item = drawItem(picture, "");
  // Each of the 17 drawn rows is a row of the picture, top to bottom, every row at least once,
  // with the red shown in the brush colour.
  auto drawnRowIs = [&](int drawnRow, int sourceRow) {
    for (int x = 0; x < 16; ++x) {
      const QRgb source = picture.pixel(x, sourceRow);
      if (item.pixel(2 + x, 3 + drawnRow) != (source == kRed ? kBrush.rgb() : source)) {
        return false;
      }
    }
    return true;
  };
  // The walk moves to the next source row whenever a drawn row stops matching. With 17 drawn rows
  // and 16 source rows it must end on row 15.
  int sourceRow = 0;
  for (int drawnRow = 0; drawnRow < 17; ++drawnRow) {
    if (!drawnRowIs(drawnRow, sourceRow)) ++sourceRow;
    ASSERT_LT(sourceRow, 16) << "drawn row " << drawnRow;
    EXPECT_TRUE(drawnRowIs(drawnRow, sourceRow)) << "drawn row " << drawnRow;
  }
  EXPECT_EQ(sourceRow, 15);
  // Row 19 is the 17th drawn row, 3 + 16, and row 10 is in the middle; no red is left in either of
  // them.
  for (int x = 0; x < 121; ++x) {
    EXPECT_NE(item.pixel(x, 19), kRed);
    EXPECT_NE(item.pixel(x, 10), kRed);
  }
  // Rows above the picture and the 17th row's neighbours show the brush.
  EXPECT_EQ(item.pixel(5, 0), kBrush.rgb());
  EXPECT_EQ(item.pixel(0, 10), kBrush.rgb());
}

TEST(WaveformPicturesTest, TheTextStartsAt24PixelsWithOrWithoutAPicture) {
  for (const QImage& picture : {waveformPicture("SINE"), QImage()}) {
    const QImage item = drawItem(picture, "Sine");
    int firstInk = -1;
    // The first pixel darker than gray 60 from x 18 onward counts as the first ink of the text,
    // checked both with the SINE picture and with a null one.
    for (int x = 18; x < 121 && firstInk < 0; ++x) {
      for (int y = 0; y < 20; ++y) {
        if (qGray(item.pixel(x, y)) < 60) {
          firstInk = x;
          break;
        }
      }
    }
    EXPECT_GE(firstInk, 24);
    EXPECT_LE(firstInk, 27);
  }
}

// Unlike the other fixtures, this one does not show the window.
class WaveFormListTest : public WindowTest {};

TEST_F(WaveFormListTest, ItemsCarryTheirPicturesAndAFixedHeight) {
  auto* list = child<WaveFormList>("WaveForm");
  ASSERT_EQ(list->count(), 7);
  EXPECT_EQ(list->itemText(0), "Sine");
  EXPECT_EQ(list->itemText(1), "Square");
  EXPECT_EQ(list->itemText(2), "Triangular");
  EXPECT_EQ(list->itemText(3), "White noise");
  EXPECT_EQ(list->itemText(4), "Pink noise");
  EXPECT_EQ(list->itemText(5), "Brown noise");
  EXPECT_EQ(list->itemText(6), "Band noise");
  EXPECT_EQ(list->picture(1), waveformPicture("SQUARE"));
  EXPECT_EQ(list->currentIndex(), 0);
  const QModelIndex index = list->model()->index(0, 0);
  QStyleOptionViewItem option;
  // The delegate's size hint gives every item the same fixed height.
  EXPECT_EQ(list->itemDelegate()->sizeHint(option, index).height(), WaveFormList::kItemHeight);
}

TEST_F(WaveFormListTest, TheHighlightedItemShowsRedInTheSelectionColour) {
  auto* list = child<WaveFormList>("WaveForm");
  QImage canvas(121, 20, QImage::Format_RGB32);
  QPainter painter(&canvas);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 121, 20);
  option.palette = list->palette();
  option.state = QStyle::State_Selected | QStyle::State_Enabled;
  list->itemDelegate()->paint(&painter, option, list->model()->index(2, 0));
  painter.end();
  const QRgb highlight = list->palette().color(QPalette::Highlight).rgb();
  // At the picture's corner, at 2,3, the red shows in the selection colour.
  EXPECT_EQ(canvas.pixel(2, 3), highlight);    // the picture's red corner
  EXPECT_EQ(canvas.pixel(0, 0), highlight);    // the fill
  EXPECT_EQ(canvas.pixel(17, 10), highlight);  // between picture and text
}

// The noises from the keyboard: white, pink and brown have no frequency, band noise takes its
// centre from the fields; a start plays the seed's samples again from the beginning.
TEST_F(WaveFormListTest, TheNoisesDisableTheFrequenciesTheyDoNotUseAndRepeatAtEveryStart) {
  showWindow();
  auto* list = child<WaveFormList>("WaveForm");
  list->setFocus();
  const auto frequencyFields = [this] {
    return std::vector<bool>{field("fEdit")->isEnabled(), field("fInit")->isEnabled(),
                             field("fFinal")->isEnabled()};
  };
  const std::vector<bool> on{true, true, true};
  const std::vector<bool> off{false, false, false};
  EXPECT_EQ(frequencyFields(), on);
  // Down moves through items 1 to 6. Only items 3 to 5, white, pink and brown noise, disable the
  // frequency fields; band noise at 6 enables them again.
  for (int item = 1; item <= 6; ++item) {
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), item);
    EXPECT_EQ(frequencyFields(), item >= 3 && item <= 5 ? off : on) << list->currentText().toStdString();
  }
  // Two presses of Up from item 6 land on item 4, pink noise.
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Up);
  ASSERT_EQ(list->currentText(), "Pink noise");
  EXPECT_EQ(frequencyFields(), off);

  // F5 starts the tone and the start is delivered by hand. A copy of the first ring buffer is
  // kept, then the tone is stopped and the stop is delivered.
  const auto play = [this] {
    QTest::keyClick(window.get(), Qt::Key_F5);
    window->engine().toneSwitch.AudioOut1Start();
    const std::vector<uint8_t> first = output.ring[0];
    QTest::keyClick(window.get(), Qt::Key_F5);
    window->engine().toneSwitch.AudioOut1Stop();
    return first;
  };
  const std::vector<uint8_t> first = play();
  // More than half of the bytes are nonzero, so the buffer holds noise and not silence.
  EXPECT_GT(std::count_if(first.begin(), first.end(), [](uint8_t b) { return b != 0; }),
            static_cast<long>(first.size() / 2));
  // A second start gives the same bytes, because the noise starts again from its seed.
  EXPECT_EQ(play(), first);
  // The click opens the list's popup, Up moves from pink noise to white noise, and Return picks
  // it.
  QTest::mouseClick(list, Qt::LeftButton);
  QTest::keyClick(list->view(), Qt::Key_Up);
  QTest::keyClick(list->view(), Qt::Key_Return);
  ASSERT_EQ(list->currentText(), "White noise");
  EXPECT_NE(play(), first);
}

}  // namespace
}  // namespace quor::testing
