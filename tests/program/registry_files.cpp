#include "tests/program/registry_files.h"

#include "platform/instance/instance_registry.h"

#include <filesystem>

namespace progtest {

int registryFiles(const std::string &device, pid_t pid) {
  int count = 0;
  const std::string prefix = std::to_string(pid) + ".";
  std::error_code error;
  for (const auto &f : std::filesystem::directory_iterator(
           device::instance::InstanceRegistry::userFolder() + "/" + device,
           error))
    count += f.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

} // namespace progtest
