// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>

#include "WindowFixture.h"

namespace quor::testing {
namespace {

class SynchronizedSweepWindowTest : public WindowTest {
 protected:
  SynchronizedSweepWindowTest() { showWindow(); }

  QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
  void clickBox(const char* name) {
    QCheckBox* check = box(name);
    // Where its caption is drawn, so that a box lying over it would take the click instead.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() / 2, check->height() / 2));
  }
  void showSweepPage() {
    QTabBar* tabs = child<QTabWidget>("SignalType")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  }
  void retype(const char* name, const QString& keys) {
    field(name)->selectAll();
    type(name, keys);
    QTest::keyClick(field(name), Qt::Key_Tab);
  }
};

TEST_F(SynchronizedSweepWindowTest, TheBoxBesideLogarithmicPlaysASynchronizedSweep) {
  showSweepPage();
  QCheckBox* synchronized = box("Synchronized");
  ASSERT_TRUE(synchronized->isVisible());
  EXPECT_EQ(synchronized->text(), "Synchronized");
  EXPECT_FALSE(synchronized->isChecked());
  // Beside Logarithmic Sweep on the page, neither hiding the other.
  EXPECT_FALSE(synchronized->geometry().intersects(box("Logarithmic")->geometry()));
  EXPECT_TRUE(synchronized->parentWidget()->rect().contains(synchronized->geometry()));

  clickBox("Logarithmic");  // unchecked: a linear sweep
  clickBox("Synchronized");
  EXPECT_TRUE(synchronized->isChecked());
  EXPECT_TRUE(box("Logarithmic")->isChecked()) << "a synchronized sweep is logarithmic";

  retype("fInit", "200");
  retype("fFinal", "2000");
  QTest::keyClick(window.get(), Qt::Key_F5);
  const WorkingValues& v = window->engine().values;
  ASSERT_TRUE(v.Synchronized.On);
  // 200 Hz x 3 s / ln 10 = 260.6 cycles: 261, L = 1.305 s at 22050 samples per second,
  // and the period follows: L ln 10 samples.
  EXPECT_EQ(v.Synchronized.Cycles, 261);
  EXPECT_EQ(v.SamplesPerPeriod, 66257);
  QTest::keyClick(window.get(), Qt::Key_F5);

  clickBox("Logarithmic");
  EXPECT_FALSE(synchronized->isChecked());
  EXPECT_FALSE(box("Logarithmic")->isChecked());
}

}  // namespace
}  // namespace quor::testing
