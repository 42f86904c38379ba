// The backend of the browser edition: the handset's screen in a canvas of
// the page, its input from the page's keys, buttons and taps, and a clock
// that moves by the desktop window's rules. The program's own loop runs as
// it is, under Asyncify: where it waits, the device yields to the browser
// (web_library.js), which runs the page and wakes it again.
#pragma once

#include "platform/device/backend.h"

#include <memory>

namespace device::web {

std::unique_ptr<Backend> makeWebBackend(const Options &options,
                                        InputSink &sink);

} // namespace device::web
