/*
 * Counts poll points for the latest millisecond only; a new one restarts at 1.
 */
#include "platform/device/poll_points.h"

namespace device {

void PollPoints::ended(uint32_t elapsed) {
  if (count_ > 0 && last_ == elapsed) {
    ++count_;
    return;
  }
  last_ = elapsed;
  count_ = 1;
}

} // namespace device
