// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlashWindowSequence.h"

namespace quor {

// The surface is shown before it is placed over the screen at the origin. Each of the kFlashCycles
// cycles sets black, then white, waiting kFlashStepMs after each colour, so the flash lasts about
// 6 × 200 ms = 1.2 s. Event passes around each change let the new colour be painted before the
// wait.
void runScreenFlash(FlashSurface& surface, FlashPacing& pacing) {
  surface.showSurface();
  const FlashScreenSize screen = surface.screenSize();
  surface.place(0, 0, screen.width, screen.height);
  for (int cycle = 0; cycle < kFlashCycles; ++cycle) {
    pacing.processMessages();
    surface.setBackground(kFlashBlack);
    pacing.processMessages();
    pacing.wait(kFlashStepMs);
    pacing.processMessages();
    surface.setBackground(kFlashWhite);
    pacing.processMessages();
    pacing.wait(kFlashStepMs);
  }
  pacing.processMessages();
  surface.hideSurface();
  pacing.processMessages();
}

void FlashScreenWhenFinishedClick(ToneControls& controls) {
  controls.setMenuChecked(MenuOption::FlashScreenWhenFinished,
                          !controls.menuChecked(MenuOption::FlashScreenWhenFinished));
}

}  // namespace quor
