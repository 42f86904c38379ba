// The input events still to come, in time order. Events of the same time
// keep the order in which they were added.
#pragma once

#include "platform/device.h"

#include <cstdint>
#include <deque>

namespace device {

class Schedule {
public:
  void add(const ScriptEvent &event);
  bool empty() const { return events_.empty(); }
  // The time of the first event; only when not empty.
  uint32_t nextTime() const { return events_.front().at; }
  // Whether an event is due at `elapsed` ms since the program started.
  bool due(uint64_t elapsed) const {
    return !events_.empty() && events_.front().at <= elapsed;
  }
  ScriptEvent takeNext();

private:
  std::deque<ScriptEvent> events_;
};

} // namespace device
