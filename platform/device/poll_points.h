// The program's poll points (an empty PeekMessageW, Sleep, a blocking wait)
// counted per millisecond of the handset's clock. Several poll points can
// share a millisecond; an event recorded with its count is delivered at the
// same poll point again, whatever the backend, as long as the backend's
// clock moves only at poll points.
#pragma once

#include <cstdint>

namespace device {

class PollPoints {
public:
  // A poll point ended with the clock at `elapsed` ms since the start.
  void ended(uint32_t elapsed);
  // How many poll points ended with the clock at `elapsed`.
  uint32_t endedAt(uint32_t elapsed) const {
    return count_ > 0 && last_ == elapsed ? count_ : 0;
  }

private:
  uint32_t last_ = 0;
  uint32_t count_ = 0;
};

} // namespace device
