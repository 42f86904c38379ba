// wsprintfW: the platform's small formatter. It writes at most 1024
// characters, terminator included, and knows no floating point.
#include "platform/device/device.h"
#include "platform/winapi.h"

#include <cstdarg>
#include <type_traits>

namespace {

constexpr int BUFFER_BOUND = 1024; // the platform's limit, terminator included

class Output {
public:
  explicit Output(LPWSTR buffer) : buffer_(buffer) {}
  void put(wchar_t c) {
    if (count_ < BUFFER_BOUND - 1)
      buffer_[count_++] = c;
  }
  void pad(int n, wchar_t c) {
    for (; n > 0; --n)
      put(c);
  }
  int finish() {
    buffer_[count_] = 0;
    return count_;
  }

private:
  LPWSTR buffer_;
  int count_ = 0;
};

struct Conversion {
  bool left = false;      // '-': pad on the right
  bool zero = false;      // '0': pad numbers with zeros
  bool alternate = false; // '#': 0x before a hexadecimal number
  int width = 0;
  int precision = -1;
  bool narrow = false; // 'h' (or %S): a char string or char
  bool isLong = false; // 'l': the argument is a long
};

void putPadded(Output &out, const Conversion &conversion, const wchar_t *prefix,
               int prefixLength, const wchar_t *digits, int digitCount,
               int zeros) {
  int length = prefixLength + zeros + digitCount;
  int padding = conversion.width > length ? conversion.width - length : 0;
  // Zero padding goes between the sign and the digits; a precision turns it
  // off, as in C.
  if (conversion.zero && !conversion.left && conversion.precision < 0) {
    zeros += padding;
    padding = 0;
  }
  if (!conversion.left)
    out.pad(padding, L' ');
  for (int i = 0; i < prefixLength; ++i)
    out.put(prefix[i]);
  out.pad(zeros, L'0');
  for (int i = 0; i < digitCount; ++i)
    out.put(digits[i]);
  if (conversion.left)
    out.pad(padding, L' ');
}

void putNumber(Output &out, const Conversion &conversion, uint32_t magnitude,
               bool negative, unsigned base, bool upper) {
  wchar_t digits[16];
  int count = 0;
  bool nonzero = magnitude != 0;
  const char *symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Precision 0 prints nothing for a zero, as in C.
  while (magnitude != 0 || (count == 0 && conversion.precision != 0)) {
    digits[count++] = wchar_t(symbols[magnitude % base]);
    magnitude /= base;
  }
  for (int i = 0; i < count / 2; ++i) {
    wchar_t t = digits[i];
    digits[i] = digits[count - 1 - i];
    digits[count - 1 - i] = t;
  }
  wchar_t prefix[2];
  int prefixLength = 0;
  if (negative)
    prefix[prefixLength++] = L'-';
  else if (conversion.alternate && base == 16 && nonzero) {
    prefix[prefixLength++] = L'0';
    prefix[prefixLength++] = upper ? L'X' : L'x';
  }
  int zeros = conversion.precision > count ? conversion.precision - count : 0;
  putPadded(out, conversion, prefix, prefixLength, digits, count, zeros);
}

template <class Char>
void putString(Output &out, const Conversion &conversion, const Char *s) {
  static const char NULL_TEXT[] = "(null)";
  int length = 0;
  if (!s) {
    putString(out, conversion, NULL_TEXT);
    return;
  }
  while (s[length] != 0 &&
         (conversion.precision < 0 || length < conversion.precision))
    ++length;
  int padding = conversion.width > length ? conversion.width - length : 0;
  if (!conversion.left)
    out.pad(padding, L' ');
  for (int i = 0; i < length; ++i)
    out.put(wchar_t(static_cast<std::make_unsigned_t<Char>>(s[i])));
  if (conversion.left)
    out.pad(padding, L' ');
}

// Reads the flags, width, precision and size of a conversion after its
// '%'; returns where its type character stands.
LPCWSTR parseConversion(LPCWSTR f, Conversion &conversion) {
  for (;; ++f) {
    if (*f == L'-')
      conversion.left = true;
    else if (*f == L'0')
      conversion.zero = true;
    else if (*f == L'#')
      conversion.alternate = true;
    else
      break;
  }
  for (; *f >= L'0' && *f <= L'9'; ++f)
    if (conversion.width < BUFFER_BOUND)
      conversion.width = conversion.width * 10 + int(*f - L'0');
  if (*f == L'.') {
    conversion.precision = 0;
    for (++f; *f >= L'0' && *f <= L'9'; ++f)
      if (conversion.precision < BUFFER_BOUND)
        conversion.precision = conversion.precision * 10 + int(*f - L'0');
  }
  if (*f == L'l') {
    conversion.isLong = true;
    ++f;
  } else if (*f == L'h') {
    conversion.narrow = true;
    ++f;
  }
  return f;
}

// Takes the conversion's argument and writes it.
void putConversion(Output &out, const Conversion &conversion, wchar_t type,
                   va_list *args) {
  // The platform's long is 32 bits: %ld takes a long here and keeps its low
  // 32 bits, which also reads an int passed in its place.
  auto signedArg = [&]() -> int32_t {
    return conversion.isLong ? int32_t(uint32_t(va_arg(*args, unsigned long)))
                             : int32_t(va_arg(*args, int));
  };
  auto unsignedArg = [&]() -> uint32_t {
    return conversion.isLong ? uint32_t(va_arg(*args, unsigned long))
                             : uint32_t(va_arg(*args, unsigned));
  };
  switch (type) {
  case L'd':
  case L'i': {
    int32_t v = signedArg();
    uint32_t magnitude = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
    putNumber(out, conversion, magnitude, v < 0, 10, false);
    break;
  }
  case L'u':
    putNumber(out, conversion, unsignedArg(), false, 10, false);
    break;
  case L'x':
  case L'X':
    putNumber(out, conversion, unsignedArg(), false, 16, type == L'X');
    break;
  case L'c': {
    // A char or wchar_t argument arrives promoted to int.
    int c = va_arg(*args, int);
    wchar_t ch =
        conversion.narrow ? wchar_t(static_cast<unsigned char>(c)) : wchar_t(c);
    int padding = conversion.width > 1 ? conversion.width - 1 : 0;
    if (!conversion.left)
      out.pad(padding, L' ');
    out.put(ch);
    if (conversion.left)
      out.pad(padding, L' ');
    break;
  }
  case L's':
    if (conversion.narrow)
      putString(out, conversion, va_arg(*args, const char *));
    else
      putString(out, conversion, va_arg(*args, const wchar_t *));
    break;
  case L'S':
    putString(out, conversion, va_arg(*args, const char *));
    break;
  default:
    // '%%', and anything unknown, prints the character itself.
    out.put(type);
    break;
  }
}

int format(LPWSTR buffer, LPCWSTR f, va_list *args) {
  Output out(buffer);
  if (!f)
    return out.finish();
  while (*f) {
    if (*f != L'%') {
      out.put(*f++);
      continue;
    }
    Conversion conversion;
    f = parseConversion(f + 1, conversion);
    wchar_t type = *f;
    if (type == 0)
      break;
    ++f;
    putConversion(out, conversion, type, args);
  }
  return out.finish();
}

} // namespace

int wsprintfW(LPWSTR buffer, LPCWSTR formatText, ...) {
  device::Trace::Scope scope;
  int n = 0;
  if (buffer) {
    va_list args;
    va_start(args, formatText);
    n = format(buffer, formatText, &args);
    va_end(args);
  }
  // The buffer is shown as the call filled it.
  return device::Device::get().trace().call("wsprintfW", n, LPCWSTR(buffer),
                                            formatText);
}
