// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "OutputDevice.h"

namespace quor::audio {

// Stands in for a callback window: records the notifications a device sends to it, in the
// order they arrive. A device holds it through ref(), which ends with the listener.
class NotificationListener : public DeviceListener {
 public:
  void deviceEvent(DeviceEvent message, DeviceHandle, AudioBuffer* header) override {
    messages.push_back(message);
    headers.push_back(header);
  }
  std::weak_ptr<DeviceListener> ref() const { return self_; }
  int count(DeviceEvent m) const {
    return static_cast<int>(std::count(messages.begin(), messages.end(), m));
  }
  std::vector<DeviceEvent> messages;
  std::vector<AudioBuffer*> headers;

 private:
  const std::shared_ptr<DeviceListener> self_{this, [](DeviceListener*) {}};
};

}  // namespace quor::audio
