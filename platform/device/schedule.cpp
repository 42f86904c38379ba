#include "platform/device/schedule.h"

#include <algorithm>

namespace device {

void Schedule::add(const ScriptEvent &event) {
  auto at = std::upper_bound(
      events_.begin(), events_.end(), event.at,
      [](uint32_t t, const ScriptEvent &e) { return t < e.at; });
  events_.insert(at, event);
}

ScriptEvent Schedule::takeNext() {
  ScriptEvent e = std::move(events_.front());
  events_.pop_front();
  return e;
}

} // namespace device
