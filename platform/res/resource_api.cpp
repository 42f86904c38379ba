// Finding a resource and reaching its data: FindResourceW, LoadResource,
// SizeofResource.
#include "platform/device/device.h"
#include "platform/res/module.h"

using device::Device;
using device::TraceHex;

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  device::Trace::Scope scope;
  HRSRC result = nullptr;
  if (device::res::Module *m = device::res::moduleOf(module))
    result = m->handleOf(device::res::findEntry(module, name, type));
  return Device::get().trace().call("FindResourceW", result, module, name,
                                    type);
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  device::Trace::Scope scope;
  const device::res::ResEntry *entry =
      device::res::resourceEntry(module, resource);
  device::res::Module *m = device::res::moduleOf(module);
  // The data is read in place: it lives as long as the module. The trace
  // shows its offset in the image, which is the same in every run.
  const uint8_t *data = entry ? entry->data : nullptr;
  const void *start = m ? m->start : nullptr;
  uint32_t offset =
      data ? uint32_t(data - static_cast<const uint8_t *>(start)) : 0;
  Device::get().trace().call("LoadResource", TraceHex{offset}, module,
                             resource);
  return const_cast<uint8_t *>(data);
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  device::Trace::Scope scope;
  const device::res::ResEntry *entry =
      device::res::resourceEntry(module, resource);
  DWORD result = entry ? entry->size : 0;
  return Device::get().trace().call("SizeofResource", result, module, resource);
}
