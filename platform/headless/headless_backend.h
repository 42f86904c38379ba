// The backend of tests and scripted runs: no window, input from a script,
// screenshots to PNG files, and a clock that is either virtual (it moves
// only when the program waits, so a run is exactly reproducible) or, with
// --realtime, the real one.
#pragma once

#include "platform/device/backend.h"

#include <memory>

namespace device::headless {

// A run that would pass its bound (Options::until, or DEFAULT_UNTIL) saves
// the exit screenshot and ends the process with status 3.
std::unique_ptr<Backend> makeHeadlessBackend(const Options &options,
                                             InputSink &sink);

} // namespace device::headless
