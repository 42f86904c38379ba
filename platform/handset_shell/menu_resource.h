// A menu resource read into a tree: top-level items, each pop-up with its
// items. The reader checks every length, so a malformed menu gives what was
// read before the fault and never reads past the data.
#pragma once

#include "platform/winapi.h"

#include <string>
#include <vector>

namespace device::handset_shell {

struct MenuItem {
  std::wstring text;
  UINT id = 0;
  UINT flags = 0;
  std::vector<MenuItem> items; // a pop-up's items
  bool popup() const { return (flags & MF_POPUP) != 0; }
};

// Reads a menu resource; false when the header or the first item is bad.
bool readMenuResource(const void *data, size_t size,
                      std::vector<MenuItem> &out);

} // namespace device::handset_shell
