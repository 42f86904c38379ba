// Loading a module of the device's own (the desktop window, the font
// renderer): it is built and installed beside the device's library, and
// loaded only when a run needs what it holds, so that its libraries stay
// out of every other run.
#pragma once

#include <string>

namespace device::base {

// The path the module has beside the device's library.
std::string moduleBeside(const char *name);

// The entry point `entry` of the module, which is loaded once and never
// unloaded (its libraries may leave handlers behind at exit); null with
// `error` set to one line naming what is missing.
void *moduleEntryBeside(const char *name, const char *entry,
                        std::string &error);

} // namespace device::base
