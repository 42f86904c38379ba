// Loading a module of the device's own (the desktop window, the font
// renderer): it is built and installed beside the device's library, and
// loaded only when a run needs what it holds, so that its libraries stay
// out of every other run.
#pragma once

#include <string>

namespace device::base {

// The path the module has beside the device's library.
std::string moduleBeside(const char *name);

// The module, loaded once and never unloaded (its libraries may leave
// handlers behind at exit); null with `error` set to one line naming it.
void *openModuleBeside(const char *name, std::string &error);

} // namespace device::base
