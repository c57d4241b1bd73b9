// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMargins>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace quor {

// The room on a window's screen for its client area: the screen's available area less the
// frame that the window system puts around the window. Before the window is first shown its
// frame is not known yet; a usual title bar and border are assumed then.
inline QSize roomForClient(const QWidget& window) {
  QMargins frame(8, 32, 8, 8);
  if (const QWindow* handle = window.windowHandle(); handle != nullptr && window.isVisible()) {
    const QMargins known = handle->frameMargins();
    frame =
        QMargins(std::max(frame.left(), known.left()), std::max(frame.top(), known.top()),
                 std::max(frame.right(), known.right()), std::max(frame.bottom(), known.bottom()));
  }
  const QRect available = window.screen()->availableGeometry();
  return {available.width() - frame.left() - frame.right(),
          available.height() - frame.top() - frame.bottom()};
}

}  // namespace quor
