/*
 * Keeps scripted events sorted and hands them to the input sink as they fall due. A caller asks
 * due(), takes the front event with takeNext() and passes it to deliverEvent(). The end-of-run
 * functions finish the device's outputs before the process exits.
 */
#include "platform/device/schedule.h"

#include "platform/base/output_failure.h"
#include "platform/device/device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace device {

void Schedule::add(const ScriptEvent &event) {
  // upper_bound lands behind events that compare equal, which keeps their order of adding.
  auto at =
      std::upper_bound(events_.begin(), events_.end(), event, scriptOrder);
  events_.insert(at, event);
}

bool Schedule::due(uint64_t elapsed) const {
  if (events_.empty() || events_.front().at > elapsed)
    return false;
  const ScriptEvent &e = events_.front();
  // In its own millisecond an event with poll 3 waits until three poll points have ended there;
  // once the clock is past it, the count no longer matters.
  return e.poll == 0 || e.at < elapsed ||
         (Device::running() &&
          Device::get().pollPoints().endedAt(e.at) >= e.poll);
}

// The queue must not be empty, which a true due() guarantees.
ScriptEvent Schedule::takeNext() {
  ScriptEvent e = std::move(events_.front());
  events_.pop_front();
  return e;
}

uint64_t clockAfterWait(uint64_t handset, uint64_t realNow, bool forSchedule,
                        const std::optional<uint64_t> &bound,
                        const Schedule &schedule) {
  uint64_t target = std::max(handset, realNow);
  if (!forSchedule)
    return target;
  // The bound is met one millisecond late: from handset 490, with realNow 510, bound 500 and an
  // event at 505, the clock goes to 501.
  uint64_t next = bound ? *bound + 1 : target;
  if (!schedule.empty())
    next = std::min<uint64_t>(next, schedule.nextTime());
  // An overdue event must not turn the clock back, hence the outer max.
  return std::max(handset, std::min(target, next));
}

void deliverEvent(InputSink &sink, const ScriptEvent &e) {
  switch (e.type) {
  case ScriptEvent::Type::Key:
    sink.key(e.key, true);
    sink.key(e.key, false);
    break;
  case ScriptEvent::Type::Down:
    sink.key(e.key, true);
    break;
  case ScriptEvent::Type::Up:
    sink.key(e.key, false);
    break;
  case ScriptEvent::Type::Tap:
    sink.tap(e.x, e.y);
    break;
  case ScriptEvent::Type::Screenshot:
    takeScreenshot(screenshotFile(e));
    break;
  case ScriptEvent::Type::Close:
    sink.close();
    break;
  }
}

void takeScreenshot(const std::string &path) { Device::get().screenshot(path); }

void endRunHere(int status, const std::string &line,
                const std::function<void()> &beforeExit) {
  // A backend tried on its own (in the tests) has no device to finish.
  if (Device::running())
    Device::get().finishOutputs();
  std::fprintf(stderr, "%s\n", line.c_str());
  // std::exit() does not destroy the objects on the stack, so a backend closes its window here.
  if (beforeExit)
    beforeExit();
  std::exit(status);
}

void endRunAtBound(uint32_t bound, const std::function<void()> &beforeExit) {
  endRunHere(BOUND_EXIT_STATUS,
             "device: the run reached its bound of " + std::to_string(bound) +
                 " ms",
             beforeExit);
}

} // namespace device
