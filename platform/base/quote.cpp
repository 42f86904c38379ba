#include "platform/base/quote.h"

#include <cstdint>

namespace device::base {

namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its
// code point; 0 when the bytes there are no such sequence.
size_t utf8Sequence(std::string_view text, uint32_t &codePoint) {
  auto byte = [&](size_t i) { return uint8_t(text[i]); };
  uint8_t lead = byte(0);
  size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                                                 : 0;
  if (length == 0 || text.size() < length)
    return 0;
  uint32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return 0;
    value = value << 6 | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  codePoint = value;
  return length;
}

// Characters that print as nothing or turn the text around on a terminal:
// C1 controls, soft hyphen, zero-width and direction marks, separators,
// the byte order mark, interlinear annotation, noncharacters.
bool invisible(uint32_t c) {
  return c < 0xA0 || c == 0xAD || c == 0x061C || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB) || (c & 0xFFFE) == 0xFFFE ||
         (c >= 0xFDD0 && c <= 0xFDEF);
}

void hexByte(std::string &out, uint8_t b) {
  static const char digits[] = "0123456789abcdef";
  out += "\\x";
  out += digits[b >> 4];
  out += digits[b & 15];
}

// The shown part of the text into `out`; false when the text was cut.
bool escapeInto(std::string &out, std::string_view text, bool inQuotes) {
  size_t i = 0;
  while (i < text.size() && i < QUOTE_LIMIT) {
    uint8_t b = uint8_t(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      if (b == '\\' || (b == '\'' && inQuotes))
        out += '\\';
      out += char(b);
      ++i;
      continue;
    }
    if (b == '\n' || b == '\r' || b == '\t') {
      out += b == '\n' ? "\\n" : b == '\r' ? "\\r" : "\\t";
      ++i;
      continue;
    }
    uint32_t c = 0;
    size_t length = b >= 0x80 ? utf8Sequence(text.substr(i), c) : 0;
    // A character that would run past the limit is left for the cut.
    if (length > 0 && i + length > QUOTE_LIMIT)
      break;
    if (length > 0 && !invisible(c)) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    // Byte by byte, so that the message says exactly what was given.
    size_t bytes = length > 0 ? length : 1;
    for (size_t k = 0; k < bytes; ++k)
      hexByte(out, uint8_t(text[i + k]));
    i += bytes;
  }
  return i == text.size();
}

std::string lengthNote(std::string_view text) {
  return " (" + std::to_string(text.size()) + " bytes)";
}

} // namespace

std::string escaped(std::string_view text) {
  std::string out;
  if (!escapeInto(out, text, false))
    out += "..." + lengthNote(text);
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  bool whole = escapeInto(out, text, true);
  return whole ? out + "'" : out + "...'" + lengthNote(text);
}

} // namespace device::base
