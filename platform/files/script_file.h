// Reading a script file: a regular file of bounded size, read without ever
// waiting on a FIFO or a device and without growing for ever on one.
#pragma once

#include <cstddef>
#include <string>

namespace device::files {

// The largest script read: far beyond any script written by hand or by a
// recorder (a key a millisecond for hours), small enough to hold at once.
constexpr size_t MAX_SCRIPT_BYTES = size_t(16) << 20;

// False, with `error` one line naming the file (quoted) and the reason,
// when the path is no regular file, is larger than MAX_SCRIPT_BYTES or
// cannot be read whole.
bool readScriptFile(const std::string &path, std::string &text,
                    std::string &error);

} // namespace device::files
