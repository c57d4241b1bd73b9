// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaintReport.h"

#include <QEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TfrmStartSplash.h"

namespace quor {

namespace {

// A Paint event for a widget anywhere inside a TfrmStartSplash window counts as the splash's;
// objects that are not widgets count as outside it.
bool partOfTheSplash(QObject* object) {
  const auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr && dynamic_cast<const TfrmStartSplash*>(widget->window()) != nullptr;
}

}  // namespace

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event) {
  // Installed on the application, the filter sees every object's events; reported_ keeps the
  // output to a single line.
  if (!reported_ && event->type() == QEvent::Paint && !partOfTheSplash(watched)) {
    reported_ = true;
    // The time since the epoch can be set against a clock read by a separate process.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf(
        "first-paint %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    // Flushed at once, so that a reader on a pipe sees the line now rather than when the buffer
    // fills.
    std::fflush(stdout);
  }
  return QObject::eventFilter(watched, event);
}

void reportFirstPaintIfAsked(QObject* application) {
  const char* asked = std::getenv("QUOR_REPORT_FIRST_PAINT");
  // Only the exact value "1" turns the report on.
  if (asked == nullptr || std::strcmp(asked, "1") != 0) return;
  // The application becomes the filter's parent and owns it.
  application->installEventFilter(new FirstPaintReport(application));
}

}  // namespace quor
