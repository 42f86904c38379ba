/*
 * Converts resource text between UTF-16 units and wide characters of one code point each, joining
 * and splitting surrogate pairs on the way. Upper-casing gives names from images and names from
 * programs one form to compare.
 */
#include "platform/res/res_text.h"

#include <cstring>

namespace device::res {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u < 0xE000; }
} // namespace

uint16_t wordAt(const uint8_t *data, size_t index) {
  uint16_t unit;
  std::memcpy(&unit, data + index * 2, 2);
  return unit;
}

std::wstring wideFromUtf16(const uint8_t *data, size_t count) {
  std::wstring out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t u = wordAt(data, i);
    if (isHighSurrogate(u) && i + 1 < count &&
        isLowSurrogate(wordAt(data, i + 1))) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i passes
      // over the low half.
      u = 0x10000 + ((u - 0xD800) << 10) + (wordAt(data, i + 1) - 0xDC00);
      ++i;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      u = REPLACEMENT;
    }
    out += wchar_t(u);
  }
  return out;
}

std::u16string utf16FromWide(LPCWSTR text) {
  std::u16string out;
  for (; *text; ++text) {
    uint32_t c = uint32_t(*text);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else if (c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c)) {
      // A wide character in the surrogate range is replaced too, since it could read back as half
      // of a pair.
      out += char16_t(REPLACEMENT);
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

void upperCaseAscii(std::u16string &name) {
  for (char16_t &c : name)
    if (c >= u'a' && c <= u'z')
      c = char16_t(c - u'a' + u'A');
}

} // namespace device::res
