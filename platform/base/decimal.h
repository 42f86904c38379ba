// The strict number syntax of every number the device reads as text: from
// its own options and scripts, and from what other processes wrote.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace device::base {

// A whole field of decimal digits and nothing else (no sign, space, prefix
// or trailing junk) whose value fits T; `out` is left alone otherwise.
template <typename T> bool parseDecimal(std::string_view text, T &out) {
  // from_chars itself would take a '-' for a signed type.
  if (text.empty() || text[0] < '0' || text[0] > '9')
    return false;
  T value{};
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end)
    return false;
  out = value;
  return true;
}

} // namespace device::base
