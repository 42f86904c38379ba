/*
 * Finds resources in a module's parsed image and ties each entry to an HRSRC handle. The link is
 * the entry's position in image.entries: the handle vector and the Resource objects both use that
 * index, so entries must not be added, removed or reordered once the handles exist. Names from the
 * program pass through resIdFromProgram before Module::find compares them.
 */
#include "platform/res/module.h"

#include "platform/device/device.h"
#include "platform/res/res_text.h"

namespace device::res {

Module::Module(const void *data, size_t size)
    : Object(KIND), start(static_cast<const uint8_t *>(data)),
      image(readResImage(data, size)) {}

Module::~Module() {
  // At device stop the table is already empty and these find nothing.
  for (uintptr_t h : resourceHandles)
    if (h)
      Device::get().handles().remove(reinterpret_cast<const void *>(h));
}

void Module::makeResourceHandles() {
  HandleTable &table = Device::get().handles();
  resourceHandles.reserve(image.entries.size());
  for (size_t i = 0; i < image.entries.size(); ++i)
    resourceHandles.push_back(table.add(std::make_unique<Resource>(handle, i)));
}

const ResEntry *Module::find(const ResId &name, const ResId &type) const {
  const ResEntry *first = nullptr;
  for (const ResEntry &e : image.entries) {
    if (e.type != type || e.name != name)
      continue;
    if (e.language == PREFERRED_LANGUAGE)
      return &e;
    // Only a fallback: the preferred language may still come later in the image, so the search
    // goes on.
    if (!first)
      first = &e;
  }
  return first;
}

HRSRC Module::handleOf(const ResEntry *entry) const {
  if (!entry || resourceHandles.empty())
    return nullptr;
  size_t index = size_t(entry - image.entries.data());
  return index < resourceHandles.size()
             ? reinterpret_cast<HRSRC>(resourceHandles[index])
             : nullptr;
}

Module *moduleOf(HINSTANCE instance) {
  return Device::get().handles().get<Module>(instance);
}

const ResEntry *resourceEntry(HMODULE module, HRSRC resource) {
  Module *m = moduleOf(module);
  Resource *r = Device::get().handles().get<Resource>(resource);
  // The stored module handle must match, so an HRSRC of one module finds nothing in another.
  if (!m || !r || r->module != m->handle || r->index >= m->image.entries.size())
    return nullptr;
  return &m->image.entries[r->index];
}

std::optional<ResId> resIdFromProgram(LPCWSTR id) {
  ResId out;
  if (IS_INTRESOURCE(id)) {
    out.ordinal = WORD(uintptr_t(id));
    return out;
  }
  if (id[0] == L'#' && id[1] != 0) {
    // "#123" names the number 123.
    uint32_t n = 0;
    for (LPCWSTR p = id + 1; *p; ++p) {
      // Checking after each digit keeps n from wrapping, as it is at most 65535 before the
      // multiplication: "#70000" passes 7000, reaches 70000 and gives nothing.
      if (*p < L'0' || *p > L'9' || (n = n * 10 + uint32_t(*p - L'0')) > 0xFFFF)
        return std::nullopt;
    }
    out.ordinal = uint16_t(n);
    return out;
  }
  out.name = utf16FromWide(id);
  if (out.name.empty())
    return std::nullopt;
  // Entry names were upper-cased when the image was read, so find can compare exactly.
  upperCaseAscii(out.name);
  return out;
}

const ResEntry *findEntry(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  Module *m = moduleOf(instance);
  std::optional<ResId> n = resIdFromProgram(name), t = resIdFromProgram(type);
  if (!m || !n || !t)
    return nullptr;
  return m->find(*n, *t);
}

} // namespace device::res
