#include "platform/startup/window_module.h"

#include "platform/base/module_beside.h"
#include "platform/base/quote.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace device::startup {

std::unique_ptr<Backend> loadWindowBackend(const char *moduleName,
                                           const Options &options,
                                           InputSink &sink) {
  // Never unloaded: SDL leaves handlers of its own behind at exit.
  std::string error;
  void *module = base::openModuleBeside(moduleName, error);
  if (!module) {
    std::fprintf(stderr, "device: cannot load the desktop window: %s\n",
                 error.c_str());
    return nullptr;
  }
  auto entry = reinterpret_cast<desktop::WindowBackendEntry>(
      dlsym(module, desktop::WINDOW_BACKEND_ENTRY));
  if (!entry) {
    std::fprintf(stderr, "device: %s has no %s\n",
                 base::quoted(base::moduleBeside(moduleName)).c_str(),
                 desktop::WINDOW_BACKEND_ENTRY);
    return nullptr;
  }
  return std::unique_ptr<Backend>(entry(options, sink));
}

} // namespace device::startup
