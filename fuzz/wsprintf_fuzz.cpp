// wsprintfW with any format, each conversion given an argument of the type
// it takes (an int, a long, a char or a wide string, or a null string), so
// that only the formatter's own faults show. The format ends before its
// fifth conversion that takes an argument.
#include "platform/winapi.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr size_t MAX_CONVERSIONS = 4;
constexpr int BUFFER_SIZE = 1024; // the platform's bound, terminator included

enum class Kind { Int, Long, Narrow, Wide };

// The kind of argument each conversion takes, read as wsprintfW reads a
// conversion: flags, width, precision, a size, the type. The format is cut
// where a conversion beyond the last one fits.
std::vector<Kind> argumentKinds(std::wstring &format) {
  std::vector<Kind> kinds;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%')
      continue;
    const size_t start = i++;
    while (i < format.size() && wcschr(L"-0#", format[i]))
      ++i;
    while (i < format.size() && format[i] >= L'0' && format[i] <= L'9')
      ++i;
    if (i < format.size() && format[i] == L'.')
      for (++i; i < format.size() && format[i] >= L'0' && format[i] <= L'9';)
        ++i;
    bool isLong = false, narrow = false;
    if (i < format.size() && (format[i] == L'l' || format[i] == L'h')) {
      isLong = format[i] == L'l';
      narrow = format[i] == L'h';
      ++i;
    }
    if (i >= format.size())
      break;
    std::optional<Kind> kind;
    switch (format[i]) {
    case L'd':
    case L'i':
    case L'u':
    case L'x':
    case L'X':
      kind = isLong ? Kind::Long : Kind::Int;
      break;
    case L'c':
      kind = Kind::Int;
      break;
    case L's':
      kind = narrow ? Kind::Narrow : Kind::Wide;
      break;
    case L'S':
      kind = Kind::Narrow;
      break;
    default:
      break;
    }
    if (!kind)
      continue;
    if (kinds.size() == MAX_CONVERSIONS) {
      format.resize(start);
      break;
    }
    kinds.push_back(*kind);
  }
  return kinds;
}

struct Arguments {
  std::vector<Kind> kinds;
  std::vector<int> ints;
  std::vector<unsigned long> longs;
  std::vector<const char *> narrow;
  std::vector<const wchar_t *> wide;
};

// Calls wsprintfW with the arguments of kinds[i..], appended to `given`.
template <class... Given>
int call(LPWSTR buffer, LPCWSTR format, const Arguments &a, size_t i,
         Given... given) {
  if constexpr (sizeof...(Given) == MAX_CONVERSIONS) {
    return wsprintfW(buffer, format, given...);
  } else {
    if (i == a.kinds.size())
      return wsprintfW(buffer, format, given...);
    switch (a.kinds[i]) {
    case Kind::Int:
      return call(buffer, format, a, i + 1, given..., a.ints[i]);
    case Kind::Long:
      return call(buffer, format, a, i + 1, given..., a.longs[i]);
    case Kind::Narrow:
      return call(buffer, format, a, i + 1, given..., a.narrow[i]);
    case Kind::Wide:
      return call(buffer, format, a, i + 1, given..., a.wide[i]);
    }
    return 0;
  }
}

std::wstring widen(const std::string &bytes) {
  std::wstring out;
  for (unsigned char c : bytes)
    out.push_back(wchar_t(c));
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider provider(data, size);
  std::wstring format = widen(provider.ConsumeRandomLengthString(2048));
  format.resize(std::wcslen(format.c_str()));
  Arguments a;
  a.kinds = argumentKinds(format);
  // Strings live in exact-size copies, so a read past one is seen.
  std::vector<std::string> narrowTexts(a.kinds.size());
  std::vector<std::wstring> wideTexts(a.kinds.size());
  for (size_t i = 0; i < a.kinds.size(); ++i) {
    a.ints.push_back(provider.ConsumeIntegral<int>());
    a.longs.push_back(provider.ConsumeIntegral<unsigned long>());
    const bool null = provider.ConsumeIntegralInRange(0, 15) == 0;
    narrowTexts[i] = provider.ConsumeRandomLengthString(1200);
    wideTexts[i] = widen(provider.ConsumeRandomLengthString(1200));
    a.narrow.push_back(null ? nullptr : narrowTexts[i].c_str());
    a.wide.push_back(null ? nullptr : wideTexts[i].c_str());
  }
  std::vector<WCHAR> buffer(BUFFER_SIZE, L'\x55');
  const int n = call(buffer.data(), format.c_str(), a, 0);
  // A %c of 0 may end the text early, so the count is checked, not the
  // length.
  if (n < 0 || n >= BUFFER_SIZE || buffer[size_t(n)] != 0) {
    std::fprintf(stderr, "wsprintf: returned %d\n", n);
    std::abort();
  }
  return 0;
}
