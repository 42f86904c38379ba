#include "platform/headless/headless_backend.h"

#include "platform/base/termination_signal.h"
#include "platform/device/schedule.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace device::headless {

namespace {

class HeadlessBackend final : public Backend {
public:
  HeadlessBackend(const Options &options, InputSink &sink)
      : sink_(sink), uptime_(options.uptime),
        bound_(options.until.value_or(DEFAULT_UNTIL)),
        realtime_(options.realtime), start_(std::chrono::steady_clock::now()) {
    for (const ScriptEvent &e : options.script)
      schedule_.add(e);
  }

  // Tick arithmetic is 32-bit and wraps; the elapsed time does not.
  uint32_t now() override { return uptime_ + uint32_t(elapsed()); }

  void sleep(uint32_t ms) override {
    if (realtime_)
      realUntil(elapsed() + ms, false);
    else
      advanceTo(virtual_ + ms);
  }

  void idle() override {
    if (!realtime_) {
      advanceTo(virtual_ + 1);
      return;
    }
    // On the real clock an empty poll rests only when nothing is due.
    if (!schedule_.due(elapsed()))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    uint64_t t = elapsed();
    checkRealBound(t);
    deliverDue(t);
  }

  void wait() override {
    if (realtime_) {
      // Polls every millisecond: other processes may have input for us.
      realUntil(elapsed() + 1, true);
      return;
    }
    // Nothing can happen before the next event: go straight to it, or,
    // without one, to the bound.
    if (schedule_.empty() || schedule_.nextTime() > bound_)
      advanceTo(bound_ + 1);
    else
      advanceTo(std::max<uint64_t>(virtual_, schedule_.nextTime()));
  }

  void show(const Surface &, const RECT &) override {}

  void schedule(const ScriptEvent &event) override { schedule_.add(event); }

private:
  uint64_t elapsed() const {
    if (!realtime_)
      return virtual_;
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count());
  }

  // The virtual clock moves to `target`, delivering each event that falls
  // due on the way at its own time.
  void advanceTo(uint64_t target) {
    if (target > bound_) {
      deliverDue(bound_);
      virtual_ = bound_;
      reachBound();
    }
    deliverDue(target);
    virtual_ = target;
  }

  // The real clock: sleeps until `target` ms, or until the first event
  // falls due when `untilInput`, delivering what falls due.
  void realUntil(uint64_t target, bool untilInput) {
    for (;;) {
      uint64_t t = elapsed();
      checkRealBound(t);
      bool delivered = schedule_.due(t);
      deliverDue(t);
      if (t >= target || (untilInput && delivered))
        return;
      uint64_t wake = std::min(target, bound_ + 1);
      if (!schedule_.empty())
        wake = std::min<uint64_t>(wake, schedule_.nextTime());
      std::this_thread::sleep_for(std::chrono::milliseconds(wake - t));
    }
  }

  void checkRealBound(uint64_t t) {
    if (t > bound_) {
      deliverDue(bound_);
      reachBound();
    }
  }

  void deliverDue(uint64_t through) {
    if (base::takeTerminationSignal())
      sink_.close();
    while (schedule_.due(through)) {
      ScriptEvent e = schedule_.takeNext();
      if (!realtime_)
        virtual_ = std::max<uint64_t>(virtual_, e.at);
      deliverEvent(sink_, e);
    }
  }

  [[noreturn]] void reachBound() { endRunAtBound(uint32_t(bound_)); }

  InputSink &sink_;
  uint32_t uptime_;
  // 64 bits, so that the first millisecond past the largest bound is one.
  uint64_t bound_;
  bool realtime_;
  std::chrono::steady_clock::time_point start_;
  uint64_t virtual_ = 0; // ms since the program started, on the virtual clock
  Schedule schedule_;
};

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend(const Options &options,
                                             InputSink &sink) {
  return std::make_unique<HeadlessBackend>(options, sink);
}

} // namespace device::headless
