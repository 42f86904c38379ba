/*
 * Loads the font renderer's module on first demand and hands out its table of functions. A failed
 * load is remembered as null, so later calls neither try again nor repeat the message.
 */
#include "platform/gdi/font_module.h"

#include "platform/base/module_beside.h"

#include <cstdio>

namespace device::gdi {

namespace {

bool loaded = false;

const FontModule *load() {
  loaded = true;
  std::string error;
  auto entry = reinterpret_cast<FontModuleEntry>(
      base::moduleEntryBeside(ORVALIS_FONT_MODULE, FONT_MODULE_ENTRY, error));
  if (!entry) {
    std::fprintf(stderr, "device: cannot load the font renderer: %s\n",
                 error.c_str());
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
