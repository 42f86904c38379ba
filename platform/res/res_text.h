// Text as resources hold it: UTF-16 units, read from bytes that need not be
// aligned, and names that compare without case because the resource
// compiler stores them upper-cased.
#pragma once

#include "platform/winapi.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace device::res {

// The 16-bit word (a UTF-16 unit, or a number of a resource's header) at
// byte offset 2 * index of data; the caller checks the bounds.
uint16_t wordAt(const uint8_t *data, size_t index);

// Wide characters (UTF-32 on this machine) from count UTF-16 units; a lone
// surrogate becomes U+FFFD.
std::wstring wideFromUtf16(const uint8_t *data, size_t count);

// A program's name (UTF-32) as UTF-16 units; characters that UTF-16 cannot
// hold become U+FFFD.
std::u16string utf16FromWide(LPCWSTR text);

// Upper-cases the ASCII letters only, as the resource compiler does, so the
// result does not depend on a locale.
void upperCaseAscii(std::u16string &name);

} // namespace device::res
