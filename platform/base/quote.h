// Text that came from outside (an option's value, a script's field, a file
// name, another library's or process's text) as a message shows it:
// printable characters as they are, everything else escaped, and an absurd
// field cut short, so that a message is always one readable line whatever
// it echoes. Every message of the device that names outside text goes
// through here.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace device::base {

// A field of up to this many bytes is shown whole: any path the system
// takes is, so that a message always names the very file that failed.
constexpr size_t QUOTE_LIMIT = PATH_MAX;

// The text escaped: \n \r \t \\ by name, other control bytes, invalid UTF-8
// and invisible formatting characters as \xNN; a field longer than
// QUOTE_LIMIT bytes is cut there (never inside a character) with "..." and
// its length in bytes. For text that stands in a message without quotes:
// a library's error text, a file name that leads a message.
std::string escaped(std::string_view text);
// escaped(text) between single quotes, with a quote inside written \'; the
// length of a cut field follows the closing quote.
std::string quoted(std::string_view text);

} // namespace device::base
