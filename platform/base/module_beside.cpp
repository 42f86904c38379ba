#include "platform/base/module_beside.h"

#include "platform/base/quote.h"

#include <dlfcn.h>

namespace device::base {

namespace {

// The folder of the library this code is in.
std::string ownFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void *>(&ownFolder), &info) || !info.dli_fname)
    return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string moduleBeside(const char *name) {
  std::string folder = ownFolder();
  return folder.empty() ? name : folder + "/" + name;
}

void *moduleEntryBeside(const char *name, const char *entry,
                        std::string &error) {
  std::string path = moduleBeside(name);
  void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The loader's text names the module's path, which is the install's.
  if (!module) {
    error = escaped(dlerror());
    return nullptr;
  }
  void *found = dlsym(module, entry);
  if (!found)
    error = quoted(path) + " has no " + entry;
  return found;
}

} // namespace device::base
