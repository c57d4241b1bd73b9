// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreensaverRule.h"

namespace quor {

// All four conditions must hold. A screensaver request while the tone is off or the option is
// cleared returns false, so that message passes.
bool AppMessage(uint32_t message, uint64_t firstParameter, bool outputActive,
                bool disableScreensaverChecked) {
  return message == kWmSysCommand && firstParameter == kScScreensave && outputActive &&
         disableScreensaverChecked;
}

void DisableScreensaverClick(ToneControls& controls) {
  controls.setMenuChecked(MenuOption::DisableScreensaver,
                          !controls.menuChecked(MenuOption::DisableScreensaver));
}

}  // namespace quor
