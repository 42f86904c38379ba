#include "platform/device/schedule.h"

#include "platform/device/device.h"
#include "platform/device/output_failure.h"
#include "platform/device/script.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace device {

void Schedule::add(const ScriptEvent &event) {
  auto at =
      std::upper_bound(events_.begin(), events_.end(), event, scriptOrder);
  events_.insert(at, event);
}

bool Schedule::due(uint64_t elapsed) const {
  if (events_.empty() || events_.front().at > elapsed)
    return false;
  const ScriptEvent &e = events_.front();
  return e.poll == 0 || e.at < elapsed ||
         (Device::running() &&
          Device::get().pollPoints().endedAt(e.at) >= e.poll);
}

ScriptEvent Schedule::takeNext() {
  ScriptEvent e = std::move(events_.front());
  events_.pop_front();
  return e;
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

void takeScreenshot(const std::string &path) {
  std::string error;
  if (!saveScreenshot(path, error))
    endRunOnOutputFailure("screenshot", error);
}

void endRunAtBound(const std::string &exitScreenshot, uint32_t bound,
                   const std::function<void()> &beforeExit) {
  if (!exitScreenshot.empty())
    takeScreenshot(exitScreenshot);
  if (Device::running())
    Device::get().finishRecordings();
  closeOutputs();
  std::fprintf(stderr, "device: the run reached its bound of %" PRIu32 " ms\n",
               bound);
  if (beforeExit)
    beforeExit();
  std::exit(BOUND_EXIT_STATUS);
}

} // namespace device
