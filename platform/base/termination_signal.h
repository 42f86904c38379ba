// SIGINT, SIGTERM and SIGHUP (the terminal closed) end a run the way the
// desktop window's close button does: the program is asked to close, ends
// with its own exit code and finishes its outputs. A second signal ends the
// process at once, as it would without this.
#pragma once

namespace device::base {

// Installed by the programs' start-up code, in a window run as headless
// (the desktop window's library is told to leave these signals alone); the
// tests, which run devices in their own process, keep the default
// behaviour.
void catchTerminationSignals();

// True once for each signal caught since the last call. Each backend asks
// at its poll points and in its waits.
bool takeTerminationSignal();

// Whether a signal asked the program to end and the run has not taken it
// yet: a call that the signal interrupted gives up rather than waits on.
bool terminationPending();

} // namespace device::base
