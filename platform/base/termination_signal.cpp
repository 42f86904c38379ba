#include "platform/base/termination_signal.h"

#include <csignal>
#include <initializer_list>

namespace device::base {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void onTerminationSignal(int) { caught = 1; }

} // namespace

void catchTerminationSignals() {
  struct sigaction action = {};
  action.sa_handler = onTerminationSignal;
  // The handler runs once; the next signal has its default effect. No
  // SA_RESTART: a call the signal interrupts returns, so that a read that
  // would wait for ever does not hold up the end (see terminationPending).
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal, &action, nullptr);
}

bool terminationPending() { return caught != 0; }

bool takeTerminationSignal() {
  if (!caught)
    return false;
  caught = 0;
  return true;
}

} // namespace device::base
