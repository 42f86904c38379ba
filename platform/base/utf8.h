// Wide text to and from UTF-8, for what leaves the device: the desktop
// window's title and the shared device's window lists.
#pragma once

#include <string>

namespace device::base {

// Characters that are no Unicode scalar value become U+FFFD.
std::string toUtf8(const std::wstring &text);
// Malformed sequences become U+FFFD.
std::wstring fromUtf8(const std::string &text);

} // namespace device::base
