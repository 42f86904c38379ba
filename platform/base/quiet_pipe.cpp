#include "platform/base/quiet_pipe.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace device::base {

namespace {

sigset_t pipeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

} // namespace

QuietPipe::QuietPipe() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
  sigset_t set = pipeSignal();
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

QuietPipe::~QuietPipe() {
  int savedErrno = errno;
  if (!pendingBefore_) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1) {
      sigset_t set = pipeSignal();
      timespec none{};
      while (sigtimedwait(&set, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  // The caller reads errno of the write just made.
  errno = savedErrno;
}

} // namespace device::base
