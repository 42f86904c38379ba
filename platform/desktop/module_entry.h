// The desktop window's module: the one way in that it exports, found by
// name once the device has loaded it.
#pragma once

#include "platform/device/backend.h"

namespace device::desktop {

// The function the module exports under WINDOW_BACKEND_ENTRY: makes the
// backend, or null (it has said why on stderr).
using WindowBackendEntry = Backend *(*)(const Options &options,
                                        InputSink &sink);
constexpr const char *WINDOW_BACKEND_ENTRY = "orvalis_make_window_backend";

} // namespace device::desktop
