// The input events still to come, in time order. Events of the same time
// keep the order in which they were added.
#pragma once

#include "platform/device/backend.h"
#include "platform/device/options.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace device {

class Schedule {
public:
  void add(const ScriptEvent &event);
  bool empty() const { return events_.empty(); }
  // The time of the first event; only when not empty.
  uint32_t nextTime() const { return events_.front().at; }
  // Whether an event is due at `elapsed` ms since the program started: its
  // time has come, and when it names a later poll point of its millisecond,
  // that poll point too (or the clock has gone past it). The poll points
  // are counted by the running device, whatever its backend.
  bool due(uint64_t elapsed) const;
  ScriptEvent takeNext();

private:
  std::deque<ScriptEvent> events_;
};

// Where a paced backend's clock goes after a blocking wait: to `realNow`,
// the real time the wait ended at (input came then); but a wait that
// ended for a scripted event or the bound, with no input, meets that at its
// own time, as the headless clock does.
uint64_t clockAfterWait(uint64_t handset, uint64_t realNow, bool forSchedule,
                        const std::optional<uint64_t> &bound,
                        const Schedule &schedule);

// Hands one event to the input sink, or takes its screenshot: what both
// backends do with an event that falls due.
void deliverEvent(InputSink &sink, const ScriptEvent &event);

// Saves a screenshot the user asked for (held while the run's outputs
// wait, see Device::goAhead); a failure ends the run with one line naming
// the file and status 2.
void takeScreenshot(const std::string &path);

// The status of a process whose run reached its bound.
constexpr int BOUND_EXIT_STATUS = 3;

// Ends a run where it stands: the outputs finished and checked as at the
// program's own end (the exit screenshot, the recording, the GIF, the
// trace), `line` on stderr, exit `status` (2 when an output failed).
// `beforeExit` lets a backend close its window first.
[[noreturn]] void endRunHere(int status, const std::string &line,
                             const std::function<void()> &beforeExit = {});

// Ends a run that reached its bound, by endRunHere with status 3.
[[noreturn]] void endRunAtBound(uint32_t bound,
                                const std::function<void()> &beforeExit = {});

} // namespace device
