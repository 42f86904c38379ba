// How often an idle poll point asks SDL for the desktop's input: the game
// polls its queue a thousand times a second in play, and each SDL_PollEvent
// reads the display connection and takes SDL's locks, which cost as much as
// the millisecond's sleep itself. Every few milliseconds is soon enough for
// a person's key, and the sleep between stays the one it was.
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
  // A frame went out: the display's reply may have brought events into
  // SDL's own queue, so the next idle poll point asks.
  void frameSent() { soon_ = true; }

private:
  bool soon_ = true;
  Clock::time_point last_{};
};

} // namespace device::desktop
