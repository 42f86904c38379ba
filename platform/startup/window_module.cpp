/*
 * Looks up the entry function of a window module and calls it with the run's options and input
 * sink to make the backend.
 */
#include "platform/startup/window_module.h"

#include "platform/base/module_beside.h"

#include <cstdio>
#include <string>

namespace device::startup {

std::unique_ptr<Backend> loadWindowBackend(const char *moduleName,
                                           const Options &options,
                                           InputSink &sink) {
  // Never unloaded: SDL leaves handlers of its own behind at exit.
  std::string error;
  auto entry =
      reinterpret_cast<desktop::WindowBackendEntry>(base::moduleEntryBeside(
          moduleName, desktop::WINDOW_BACKEND_ENTRY, error));
  if (!entry) {
    std::fprintf(stderr, "device: cannot load the desktop window: %s\n",
                 error.c_str());
    return nullptr;
  }
  // The caller owns the backend. A null from the entry is passed on as it is, without a message
  // from here.
  return std::unique_ptr<Backend>(entry(options, sink));
}

} // namespace device::startup
