// The module's one way in: the device finds this function by name once it
// has loaded the module.
#include "platform/desktop/module_entry.h"
#include "platform/desktop/sdl_backend.h"

extern "C" device::Backend *
orvalis_make_window_backend(const device::Options &options,
                            device::InputSink &sink) {
  return device::desktop::makeSdlBackend(options, sink).release();
}
