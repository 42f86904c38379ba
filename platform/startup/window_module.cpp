#include "platform/startup/window_module.h"

#include "platform/base/quote.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace device::startup {

namespace {

// The folder of the library this code is in: the module is built and
// installed beside it.
std::string ownFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void *>(&ownFolder), &info) || !info.dli_fname)
    return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::unique_ptr<Backend> loadWindowBackend(const char *moduleName,
                                           const Options &options,
                                           InputSink &sink) {
  std::string folder = ownFolder();
  std::string path = folder.empty() ? moduleName : folder + "/" + moduleName;
  // Never unloaded: SDL leaves handlers of its own behind at exit.
  void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // The loader's text names the module's path, which is the install's.
    std::fprintf(stderr, "device: cannot load the desktop window: %s\n",
                 base::escaped(dlerror()).c_str());
    return nullptr;
  }
  auto entry = reinterpret_cast<desktop::WindowBackendEntry>(
      dlsym(module, desktop::WINDOW_BACKEND_ENTRY));
  if (!entry) {
    std::fprintf(stderr, "device: %s has no %s\n", base::quoted(path).c_str(),
                 desktop::WINDOW_BACKEND_ENTRY);
    return nullptr;
  }
  return std::unique_ptr<Backend>(entry(options, sink));
}

} // namespace device::startup
