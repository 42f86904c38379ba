#include "platform/res/modules.h"

#include "platform/device/device.h"
#include "platform/res/module.h"

namespace device::res {

Modules::Modules() = default;

// The modules themselves live in the handle table, which frees them.
Modules::~Modules() = default;

HINSTANCE Modules::add(const void *resData, size_t size, bool programModule) {
  if (!resData)
    return nullptr;
  auto owned = std::make_unique<Module>(resData, size);
  Module *module = owned.get();
  uintptr_t handle = Device::get().handles().add(std::move(owned));
  if (!handle)
    return nullptr;
  module->makeResourceHandles();
  HINSTANCE result = reinterpret_cast<HINSTANCE>(handle);
  if (programModule)
    program_ = result;
  return result;
}

bool Modules::remove(HINSTANCE module) {
  if (!moduleOf(module))
    return false;
  if (module == program_)
    program_ = nullptr;
  return Device::get().handles().remove(module);
}

bool locateResourceData(const void *p, size_t &bytesLeft, uint32_t &offset) {
  auto at = static_cast<const uint8_t *>(p);
  if (!at)
    return false;
  for (Module *m : Device::get().handles().all<Module>())
    for (const ResEntry &e : m->image.entries)
      // An empty resource still names its place: 0 bytes to read there.
      if (at >= e.data && at <= e.data + e.size) {
        bytesLeft = size_t(e.data + e.size - at);
        offset = uint32_t(at - m->start);
        return true;
      }
  return false;
}

int liveResourceCount() {
  const HandleTable &h = Device::get().handles();
  return h.count(Kind::Icon);
}

} // namespace device::res

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
  device::Trace::Scope scope;
  // Only the program's own module can be asked for; it has no file name.
  HMODULE result =
      moduleName ? nullptr : device::Device::get().modules().programModule();
  return device::Device::get().trace().call("GetModuleHandleW", result,
                                            moduleName);
}
