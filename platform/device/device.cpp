/*
 * Keeps the one current device and passes time, screen changes and outputs between its parts.
 * Sleep, idle and wait hand control to the backend and count the poll point once it returns. Boxes
 * given to screenChanged merge into one until showScreen passes it to the backend, then tells the
 * outputs. Those start held and are opened or dropped once.
 */
#include "platform/device/device.h"

#include "platform/base/output_failure.h"
#include "platform/device/backend.h"
#include "platform/device/rect.h"
#include "platform/device/run_outputs.h"

#include <algorithm>

namespace device {

Device *Device::current_ = nullptr;

Device &Device::startDefault() {
  start(Options{});
  return *current_;
}

bool Device::running() { return current_ != nullptr; }

void Device::start(const Options &options) {
  stop();
  // Set before init runs, so that code init calls finds this device through get() instead of
  // starting a default one.
  current_ = new Device(options);
  current_->init();
}

void Device::stop() {
  // The dying device stays reachable while it tears down: destructors of
  // its objects may still ask it for things.
  delete current_;
  current_ = nullptr;
}

InputSink &Device::input() {
  if (InputSink *recorder = outputs_ ? outputs_->recorder() : nullptr)
    return *recorder;
  return *windowInput_;
}

void Device::goAhead() {
  if (outputState_ != OutputState::Held)
    return;
  outputState_ = OutputState::Open;
  // A run asked for its trace is of no use without it.
  std::string error;
  if (trace_.held() && !trace_.openHeld(error))
    base::endRunOnOutputFailure("trace", error);
  if (outputs_)
    outputs_->goAhead();
}

void Device::dropOutputs() {
  outputState_ = OutputState::Dropped;
  trace_.drop();
  if (outputs_)
    outputs_->drop();
}

void Device::screenshot(const std::string &path) {
  if (outputs_)
    outputs_->screenshot(path, screen_);
}

void Device::finishOutputs(const std::function<void()> &beforeClosing) {
  if (finished_)
    return;
  // Set first, so a nested call from beforeClosing returns at once.
  finished_ = true;
  // Settled before the exit screenshot, which would otherwise stay held.
  if (outputState_ == OutputState::Held) {
    if (foundRunningCopy_)
      dropOutputs();
    else
      goAhead();
  }
  if (!options_.screenshotAtExit.empty())
    screenshot(options_.screenshotAtExit);
  if (beforeClosing)
    beforeClosing();
  if (outputs_)
    outputs_->finish(screen_, elapsed());
  trace_.close();
}

uint32_t Device::tickCount() { return backend_ ? backend_->now() : startTick_; }

// Unsigned, so it survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t Device::elapsed() { return tickCount() - startTick_; }

void Device::sleep(uint32_t ms) {
  backend_->sleep(ms);
  pollPoints_.ended(elapsed());
}

void Device::idle() {
  backend_->idle();
  pollPoints_.ended(elapsed());
}

void Device::wait() {
  backend_->wait();
  pollPoints_.ended(elapsed());
}

void Device::screenChanged(const RECT &box) {
  if (isEmpty(box))
    return;
  if (isEmpty(changed_)) {
    changed_ = box;
    return;
  }
  // The bounding box of both, so untouched pixels may be included: (0,0,10,10) and (50,50,60,60)
  // give (0,0,60,60).
  changed_.left = std::min(changed_.left, box.left);
  changed_.top = std::min(changed_.top, box.top);
  changed_.right = std::max(changed_.right, box.right);
  changed_.bottom = std::max(changed_.bottom, box.bottom);
}

void Device::showScreen() {
  if (!isEmpty(changed_) && backend_) {
    RECT box =
        intersect(changed_, RECT{0, 0, screen_.width(), screen_.height()});
    // Cleared before show, so that a change reported meanwhile waits for the next call instead of
    // being lost.
    changed_ = RECT{0, 0, 0, 0};
    if (!isEmpty(box)) {
      backend_->show(screen_, box);
      if (outputs_)
        outputs_->screenShown(screen_, elapsed());
    }
  }
}

int deviceScale(int screenWidth, int screenHeight) {
  // 240x320 gives 1, 480x640 gives 2.
  return std::min(screenWidth, screenHeight) >= 480 ? 2 : 1;
}

int Device::scale() const {
  return deviceScale(options_.screenWidth, options_.screenHeight);
}

int Device::barHeight() const { return 26 * scale(); }

} // namespace device
