/*
 * Converts wide text to UTF-8 and back in two independent loops that share no state. Neither
 * reports an error: U+FFFD goes into the output and the loop carries on. Each wide character
 * counts as one whole code point, so surrogate pairs are not joined.
 */
#include "platform/base/utf8.h"

#include <cstdint>

namespace device::base {

std::string toUtf8(const std::wstring &text) {
  std::string out;
  for (wchar_t wc : text) {
    // Unsigned, so that a negative wchar_t lands above 0x10FFFF and is replaced too.
    auto c = uint32_t(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      c = 0xFFFD;
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+20AC gives E2 82 AC.
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring fromUtf8(const std::string &text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0x80 && c < 0xC0) {
      out += wchar_t(0xFFFD); // a continuation byte with no lead
      continue;
    }
    uint32_t v = extra == 3   ? c & 0x07
                 : extra == 2 ? c & 0x0F
                 : extra == 1 ? c & 0x1F
                              : c;
    bool good = true;
    for (int k = 0; k < extra; ++k) {
      if (i >= text.size() ||
          (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        // The byte that broke the sequence is not consumed, so it is decoded afresh: E2 41 gives
        // U+FFFD, then "A".
        good = false;
        break;
      }
      v = (v << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    out += good ? wchar_t(v) : wchar_t(0xFFFD);
  }
  return out;
}

} // namespace device::base
