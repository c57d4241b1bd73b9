// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventTime.h"

#include <QEventLoop>
#include <QTimer>

namespace quor::bench {

// A nested loop delivers events until the precise single-shot timer quits it.
void runEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace quor::bench
