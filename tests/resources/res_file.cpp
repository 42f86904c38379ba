/*
 * Walks a resource image from header to header: a bounds-checked cursor reads the fields of one
 * entry, the header's own size locates the data, and the next entry starts at the following
 * multiple of 4. The loop decides where an entry begins and ends, while the cursor only reads
 * within the image. Any failed read ends the parse, leaving the earlier entries in the output.
 */
#include "tests/resources/res_file.h"

#include <fstream>
#include <iterator>

namespace res_test {

namespace {

// Holds a reference to the bytes, so it must not outlive them. A failed word() does not move the
// position, but dword() and id() may fail after consuming part of their value.
class Cursor {
public:
  Cursor(const std::vector<uint8_t> &bytes, size_t at, size_t end)
      : bytes_(bytes), at_(at), end_(end) {}

  bool word(uint16_t &out) {
    if (at_ + 2 > end_)
      return false;
    // The low byte comes first: 34 12 reads as 0x1234.
    out = uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return true;
  }
  bool dword(uint32_t &out) {
    uint16_t low = 0, high = 0;
    if (!word(low) || !word(high))
      return false;
    out = uint32_t(low) | uint32_t(high) << 16;
    return true;
  }
  bool id(ResId &out) {
    uint16_t first = 0;
    if (!word(first))
      return false;
    // This marker says that an ordinal follows; any other value is already the first character of
    // a zero-terminated string.
    if (first == 0xFFFF) {
      out.isOrdinal = true;
      return word(out.ordinal);
    }
    out.isOrdinal = false;
    out.text.clear();
    for (uint16_t c = first; c != 0;) {
      out.text.push_back(char16_t(c));
      if (!word(c))
        return false;
    }
    return true;
  }
  // Rounds the distance from base, not the absolute position: 14 bytes into an entry becomes 16.
  void alignTo4(size_t base) { at_ = base + ((at_ - base + 3) & ~size_t(3)); }
  size_t at() const { return at_; }

private:
  const std::vector<uint8_t> &bytes_;
  size_t at_;
  size_t end_;
};

} // namespace

std::string ResId::describe() const {
  if (isOrdinal)
    return std::to_string(ordinal);
  return std::string(text.begin(), text.end());
}

std::string ResEntry::describe() const {
  return type.describe() + ":" + name.describe();
}

std::vector<uint8_t> readFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}

bool parseResFile(const std::vector<uint8_t> &image, std::vector<ResEntry> &out,
                  std::string &error) {
  out.clear();
  size_t at = 0;
  bool first = true;
  // An empty image skips the loop and succeeds with no entries.
  while (at < image.size()) {
    Cursor c(image, at, image.size());
    uint32_t dataSize = 0, headerSize = 0, dataVersion = 0, version = 0,
             characteristics = 0;
    uint16_t flags = 0;
    ResEntry entry;
    // The smallest header is 32 bytes: 8 for the sizes, 4 each for an ordinal type and name, and
    // 16 for the fixed fields.
    bool ok = c.dword(dataSize) && c.dword(headerSize) && headerSize >= 32 &&
              headerSize % 4 == 0 && c.id(entry.type) && c.id(entry.name);
    // This also runs after a failed read, but ok is then false and stops the reads that follow.
    c.alignTo4(at);
    ok = ok && c.dword(dataVersion) && c.word(flags) &&
         c.word(entry.language) && c.dword(version) &&
         c.dword(characteristics) && c.at() <= at + headerSize &&
         at + headerSize + dataSize <= image.size();
    if (!ok) {
      error = "bad entry header at offset " + std::to_string(at);
      return false;
    }
    // The leading entry must have type ordinal 0 and no data; it is checked but not added to the
    // output.
    if (first &&
        (dataSize != 0 || !entry.type.isOrdinal || entry.type.ordinal != 0)) {
      error = "the image does not start with the empty entry";
      return false;
    }
    const size_t data = at + headerSize;
    entry.data.assign(image.begin() + long(data),
                      image.begin() + long(data + dataSize));
    if (!first)
      out.push_back(std::move(entry));
    first = false;
    // Padding after the last entry may be absent: the rounded position then passes the end and the
    // loop stops.
    at = (data + dataSize + 3) & ~size_t(3);
  }
  return true;
}

} // namespace res_test
