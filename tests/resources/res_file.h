// Reads a compiled .res image entry by entry, independently of the device,
// so that tests can list every resource and compare two programs' sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace res_test {

// A type or name: a 16-bit ordinal or an upper-case string.
struct ResId {
  bool isOrdinal = true;
  uint16_t ordinal = 0;
  std::u16string text;

  bool operator==(const ResId &) const = default;
  std::string describe() const;
};

struct ResEntry {
  ResId type;
  ResId name;
  uint16_t language = 0;
  std::vector<uint8_t> data;

  std::string describe() const; // "type:name" for messages
};

// The whole file, or empty when it cannot be read.
std::vector<uint8_t> readFile(const std::string &path);

// Every entry after the leading empty one, in file order. On a malformed
// image returns false and names the offset in error.
bool parseResFile(const std::vector<uint8_t> &image, std::vector<ResEntry> &out,
                  std::string &error);

} // namespace res_test
