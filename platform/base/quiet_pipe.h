// A write to a pipe whose reader has gone raises SIGPIPE, which ends the
// process without a word. While a QuietPipe lives on a thread, that signal
// is held back and thrown away, so the write fails with EPIPE instead and
// the output's failure is told like any other.
#pragma once

#include <signal.h>

namespace device::base {

class QuietPipe {
public:
  QuietPipe();
  ~QuietPipe();
  QuietPipe(const QuietPipe &) = delete;
  QuietPipe &operator=(const QuietPipe &) = delete;

private:
  sigset_t saved_;
  bool pendingBefore_ = false; // one that was not ours is left alone
};

} // namespace device::base
