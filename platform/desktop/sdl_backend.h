// The desktop backend: the screen in a window on this machine's desktop,
// the real clock, and the keyboard and mouse as the handset's keys and
// stylus.
#pragma once

#include "platform/device/backend.h"

#include <memory>

namespace device::desktop {

// Null when no desktop window can be opened (no display, say). A run with
// Options::until saves the exit screenshot at the bound and ends the process
// with status 3, as a headless run does.
std::unique_ptr<Backend> makeSdlBackend(const Options &options,
                                        InputSink &sink);

} // namespace device::desktop
