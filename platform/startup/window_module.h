// The desktop window's module: the SDL backend, loaded only when a run asks
// for a window, so that SDL2 and the desktop's libraries stay out of every
// other run.
#pragma once

#include "platform/desktop/module_entry.h"

#include <memory>

namespace device::startup {

// Loads the module found beside the device's own library and makes its
// backend; null when the module cannot be loaded (the message names it) or
// no window can be opened.
std::unique_ptr<Backend> loadWindowBackend(const char *moduleName,
                                           const Options &options,
                                           InputSink &sink);

} // namespace device::startup
