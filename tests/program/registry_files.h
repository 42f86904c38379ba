// What a program's process keeps in a device's registry, seen from a test.
#pragma once

#include "tests/program/program_run.h"

#include <filesystem>
#include <string>

namespace progtest {

// Whether a file of the registry is the child's: named after its process
// id and written since it started. The folder of devices is the user's,
// shared by every run of every test and tool; a process killed outright
// leaves its files there, and its id comes round again.
bool childsFile(const std::filesystem::directory_entry &file,
                const Child &child);

// The files of the process in the device's directory of this user's folder
// of devices.
int registryFiles(const std::string &device, const Child &child);

} // namespace progtest
