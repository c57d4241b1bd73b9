// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtEventLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

namespace quor {

namespace {

// Ends a notifier's or timer's callbacks at once; the object itself goes once the event that
// may be running its callback is done.
class QtEntry : public EventLoop::Registration {
 public:
  explicit QtEntry(QObject* object) : object_(object) {}
  ~QtEntry() override {
    if (!object_) return;
    // Disconnecting every connection of the object ends the callback at once, even when an
    // activation is already queued.
    QObject::disconnect(object_, nullptr, nullptr, nullptr);
    if (auto* timer = qobject_cast<QTimer*>(object_.data())) timer->stop();
    if (auto* notifier = qobject_cast<QSocketNotifier*>(object_.data()))
      notifier->setEnabled(false);
    // The object is not deleted directly: this destructor may run inside that object's own signal.
    object_->deleteLater();
  }

 private:
  // A QPointer turns null if the object is destroyed elsewhere, and the destructor then skips it.
  QPointer<QObject> object_;
};

}  // namespace

QtEventLoop::QtEventLoop() {
  // From here on, threadEventLoop() on the constructing thread returns this loop. The destructor
  // restores the plain one.
  setThreadEventLoop(this);
}

QtEventLoop::~QtEventLoop() {
  setThreadEventLoop(nullptr);
}

EventLoop::Handle QtEventLoop::watchReadable(int fd, std::function<void()> onReadable) {
  auto* notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, std::move(onReadable));
  return std::make_unique<QtEntry>(notifier);
}

EventLoop::Handle QtEventLoop::startTimer(std::chrono::milliseconds interval, bool singleShot,
                                          std::function<void()> onTimeout) {
  auto* timer = new QTimer;
  timer->setSingleShot(singleShot);
  // A precise timer keeps the requested interval rather than letting Qt coarsen it.
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, std::move(onTimeout));
  timer->start(interval);
  return std::make_unique<QtEntry>(timer);
}

void QtEventLoop::post(std::function<void()> task) {
  // A queued call on context_ runs on the thread context_ belongs to, through its event queue, in
  // posting order.
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

void QtEventLoop::processEvents(bool waitForMore) {
  QCoreApplication::processEvents(
      waitForMore ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

}  // namespace quor
