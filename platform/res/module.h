// A module behind an HINSTANCE: a resource image and its entries, each with
// the HRSRC handle that FindResourceW gives out for it. The handles are made
// once, with the module, and freed with it.
#pragma once

#include "platform/device/handle_table.h"
#include "platform/res/res_file.h"
#include "platform/winapi.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace device::res {

// The language looked for first when a resource exists in several.
constexpr uint16_t PREFERRED_LANGUAGE = 1033;

struct Module : Object {
  static constexpr Kind KIND = Kind::Module;
  Module(const void *image, size_t size);
  ~Module() override;

  // Makes the entries' HRSRC handles; the module must be in the table.
  void makeResourceHandles();

  // The entry with this name and type: in the preferred language, else the
  // first in the image. Null when there is none.
  const ResEntry *find(const ResId &name, const ResId &type) const;
  // Its handle (null when there is no such entry).
  HRSRC handleOf(const ResEntry *entry) const;

  const uint8_t *start; // the image
  ResImage image;
  std::vector<uintptr_t> resourceHandles; // one per entry, same order
};

// One entry of a module, behind an HRSRC.
struct Resource : Object {
  static constexpr Kind KIND = Kind::Resource;
  Resource(uintptr_t m, size_t i) : Object(KIND), module(m), index(i) {}
  uintptr_t module; // the owning module's handle value
  size_t index;     // into its entries
};

// The module behind a handle, or null.
Module *moduleOf(HINSTANCE instance);

// The entry an HRSRC names, provided it belongs to that module.
const ResEntry *resourceEntry(HMODULE module, HRSRC resource);

// A name or type as a program passes it: MAKEINTRESOURCE(n), "#n", or a
// string (compared without case). Empty for a null or empty string.
std::optional<ResId> resIdFromProgram(LPCWSTR id);

// The entry's data in a module, found by number or name; null if missing.
const ResEntry *findEntry(HINSTANCE instance, LPCWSTR name, LPCWSTR type);

} // namespace device::res
