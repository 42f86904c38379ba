// Output files the user asked for, written whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace device {

// Writes bytes to a new file beside path and renames it over path once it
// is complete, so that a failure leaves what stood at path as it was. False
// with error (the reason) on failure.
bool writeOutputFile(const std::string &path, std::string_view bytes,
                     std::string &error);

} // namespace device
