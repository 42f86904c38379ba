// How often an idle poll point that does not wait asks SDL for the
// desktop's input. A poll point that waits polls the display's connection
// and reads it only when events came; one that runs behind the real clock
// does not wait, and reading the display at each of them would cost as
// much as a wait: every few milliseconds is soon enough for a person's key.
#pragma once

#include <chrono>

namespace device::desktop {

class SdlPumpPace {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds EVERY{4};

  // Whether to ask SDL now; counts the asking as done.
  bool due(Clock::time_point now) {
    if (!soon_ && now - last_ < EVERY)
      return false;
    soon_ = false;
    last_ = now;
    return true;
  }
  // The display was read now.
  void looked(Clock::time_point now) {
    soon_ = false;
    last_ = now;
  }
  // A frame went out: the display's reply may have brought events into
  // SDL's own queue, so the next idle poll point asks.
  void frameSent() { soon_ = true; }

private:
  bool soon_ = true;
  Clock::time_point last_{};
};

} // namespace device::desktop
