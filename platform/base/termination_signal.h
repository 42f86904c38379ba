// SIGINT, SIGTERM and SIGHUP end a headless run the way the desktop window's
// close button ends a desktop one: the program is asked to close, ends with
// its own exit code and writes its trace and its exit screenshot. A second
// signal ends the process at once, as it would without this.
#pragma once

namespace device {

// Installed by the start-up code of a headless program; the tests, which run
// devices in their own process, keep the default behaviour.
void catchTerminationSignals();

// True once for each signal caught since the last call.
bool takeTerminationSignal();

// Whether a signal asked the program to end and the run has not taken it
// yet: a call that the signal interrupted gives up rather than waits on.
bool terminationPending();

} // namespace device
