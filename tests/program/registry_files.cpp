#include "tests/program/registry_files.h"

#include "platform/instance/instance_registry.h"

namespace progtest {

bool childsFile(const std::filesystem::directory_entry &file,
                const Child &child) {
  const std::string prefix = std::to_string(child.pid()) + ".";
  if (file.path().filename().string().rfind(prefix, 0) != 0)
    return false;
  std::error_code error;
  const auto written = file.last_write_time(error);
  // File times are kept to the kernel's tick: allow one that reads a
  // little before the start.
  return !error && written >= child.started() - std::chrono::milliseconds(100);
}

int registryFiles(const std::string &device, const Child &child) {
  int count = 0;
  std::error_code error;
  for (const auto &f : std::filesystem::directory_iterator(
           device::instance::InstanceRegistry::userFolder() + "/" + device,
           error))
    count += childsFile(f, child) ? 1 : 0;
  return count;
}

} // namespace progtest
