/*
 * Wraps a backend so that each sleep, idle and wait is counted once it returns, while the other
 * calls pass straight through.
 */
#include "platform/device/poll_points.h"

namespace device {

// Only the latest millisecond is remembered: ends at 5, 5 and 7 leave a count of 1 for 7 and
// nothing for 5.
void PollPoints::ended(uint32_t elapsed) {
  if (count_ > 0 && last_ == elapsed) {
    ++count_;
    return;
  }
  last_ = elapsed;
  count_ = 1;
}

namespace {

class PollPointBackend final : public Backend {
public:
  PollPointBackend(std::unique_ptr<Backend> inner, PollPoints &points)
      : inner_(std::move(inner)), points_(points), start_(inner_->now()) {}

  uint32_t now() override { return inner_->now(); }
  void sleep(uint32_t ms) override {
    inner_->sleep(ms);
    ended();
  }
  void idle() override {
    inner_->idle();
    ended();
  }
  void wait() override {
    inner_->wait();
    ended();
  }
  void show(const Surface &screen, const RECT &changed) override {
    inner_->show(screen, changed);
  }
  void raise() override { inner_->raise(); }
  void schedule(const ScriptEvent &event) override { inner_->schedule(event); }

private:
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 0x20 ms.
  void ended() { points_.ended(inner_->now() - start_); }

  std::unique_ptr<Backend> inner_;
  PollPoints &points_;
  uint32_t start_;
};

} // namespace

std::unique_ptr<Backend> countPollPoints(std::unique_ptr<Backend> backend,
                                         PollPoints &points) {
  return std::make_unique<PollPointBackend>(std::move(backend), points);
}

} // namespace device
