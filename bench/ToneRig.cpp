// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToneRig.h"

#include <QEventLoop>
#include <QTimer>

#include "DeviceList.h"
#include "FirstStart.h"

namespace quor::bench {

// Each stop notification from the engine's switch raises stops and, while waitForStops is running,
// ends its loop once the awaited count is reached.
ToneRig::ToneRig() {
  output.connectSwitch(engine.toneSwitch, [this] {
    ++stops;
    if (waiting_ != nullptr && stops >= awaited_) waiting_->quit();
  });
  const audio::OutputDeviceList list = audio::outputDeviceList(device);
  controls.setItems(Control::WaveDevice, list.items);
  controls.setItemIndex(Control::WaveDevice, 0);
  // Item 0 of the device list and its device number are selected together, before the first start
  // is prepared.
  output.setWaveDevice(audio::deviceNumberForItem(0));
  prepareFirstStart(engine, controls);
}

void ToneRig::setTone(int periodSeconds, bool loop) {
  controls.userType(Control::fEdit, "1000");
  controls.userLeave(Control::fEdit);
  controls.userType(Control::Duration, std::to_string(periodSeconds));
  controls.userLeave(Control::Duration);
  controls.setChecked(Control::chkLoop, loop);
}

bool ToneRig::waitForStops(int count, int ms) {
  // Stops already counted would never quit a loop started now.
  if (stops >= count) return true;
  QEventLoop loop;
  waiting_ = &loop;
  awaited_ = count;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  // Cleared so later notifications never touch this finished local loop.
  waiting_ = nullptr;
  return stops >= count;
}

}  // namespace quor::bench
