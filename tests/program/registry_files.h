// What a program's process keeps in a device's registry, seen from a test.
#pragma once

#include <sys/types.h>

#include <string>

namespace progtest {

// The files of the process in the device's directory of this user's folder
// of devices: they are named after its process id.
int registryFiles(const std::string &device, pid_t pid);

} // namespace progtest
