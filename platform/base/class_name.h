// Window class names compare without case, as the platform's do; titles
// compare exactly.
#pragma once

#include <cwctype>
#include <string_view>

namespace device::base {

inline bool sameClassName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towupper(wint_t(a[i])) != std::towupper(wint_t(b[i])))
      return false;
  return true;
}

} // namespace device::base
