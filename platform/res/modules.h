// The modules whose resources the device can find: the program's own, made
// from the .res image embedded at build time, and any a test adds.
#pragma once

#include "platform/winapi.h"

#include <cstddef>
#include <cstdint>

namespace device::res {

class Modules {
public:
  Modules();
  ~Modules();
  Modules(const Modules &) = delete;
  Modules &operator=(const Modules &) = delete;

  // Makes a module of a .res image (not copied: it must outlive the
  // module). A malformed image still gives a module, with the entries read
  // before the fault. Null for a null image.
  HINSTANCE add(const void *resData, size_t size, bool programModule);
  // Frees a module and its resource handles; false for a bad handle.
  bool remove(HINSTANCE module);
  HINSTANCE programModule() const { return program_; }

private:
  HINSTANCE program_ = nullptr;
};

// Where data that LoadResource gave out lies: false when p is in no
// loaded resource; else the bytes from p to the resource's end (the bound
// for reading it) and p's offset in its module's image (for the trace: the
// same in every run, unlike the address).
bool locateResourceData(const void *p, size_t &bytesLeft, uint32_t &offset);

// Icons and menus the program has loaded and not yet destroyed: the
// resources count of device::counts().
int liveResourceCount();

} // namespace device::res
