#include "platform/gdi/font_module.h"

#include "platform/base/module_beside.h"

#include <dlfcn.h>

#include <cstdio>

namespace device::gdi {

namespace {

bool loaded = false;

const FontModule *load() {
  loaded = true;
  std::string error;
  void *module = base::openModuleBeside(ORVALIS_FONT_MODULE, error);
  if (!module) {
    std::fprintf(stderr, "device: cannot load the font renderer: %s\n",
                 error.c_str());
    return nullptr;
  }
  auto entry =
      reinterpret_cast<FontModuleEntry>(dlsym(module, FONT_MODULE_ENTRY));
  if (!entry) {
    std::fprintf(stderr, "device: the font renderer has no %s\n",
                 FONT_MODULE_ENTRY);
    return nullptr;
  }
  return entry();
}

} // namespace

const FontModule *fontModule() {
  static const FontModule *module = load();
  return module;
}

bool fontModuleLoaded() { return loaded; }

} // namespace device::gdi
