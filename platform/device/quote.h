// Text that came from outside (an option's value, a script's field, a file
// name) as an error message shows it: printable characters as they are,
// everything else escaped, and a long field cut short, so that a message is
// always one readable line whatever it echoes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace device {

// How many characters of a field a message shows before it cuts it.
constexpr size_t QUOTE_LIMIT = 64;

// The text escaped: \n \r \t \\ \' by name, other control bytes, invalid
// UTF-8 and invisible formatting characters as \xNN; cut after QUOTE_LIMIT
// characters with "..." and the field's length in bytes.
std::string escaped(std::string_view text);
// escaped(text) between single quotes; the length of a cut field follows
// the closing quote.
std::string quoted(std::string_view text);

} // namespace device
