/*
 * Runs wsprintfW over a table of conversions, then at its length bound and with a null buffer.
 * Apart from the null case, calls go through one helper, which formats into an oversized buffer
 * filled with '#' and returns the text, the count and whether anything behind the terminator
 * changed. The tests compare the count with the text's length, so a wrong return value shows even
 * when the text is right.
 */
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Formats into a buffer larger than the platform's bound, so that writing
// past it shows up as a changed guard character.
struct Formatted {
  std::wstring text;
  int result;
  bool guardIntact;
};

template <class... A> Formatted format(const wchar_t *f, A... args) {
  std::vector<wchar_t> buffer(2048, L'#');
  int n = wsprintfW(buffer.data(), f, args...);
  // The text is read up to the first terminator, so a missing one would pull the '#' filling into
  // it and fail the comparison.
  Formatted out{buffer.data(), n, true};
  // One past the terminator: for "42" that sits at index 2, and the guard check starts at 3.
  size_t end = out.text.size() + 1;
  for (size_t i = end; i < buffer.size(); ++i)
    if (buffer[i] != L'#')
      out.guardIntact = false;
  return out;
}

struct Case {
  Formatted got;
  const wchar_t *expected;
};

// Makes expected text printable in failure messages: anything outside printable ASCII becomes '?',
// as U+263A does.
std::string narrow(const std::wstring &s) {
  std::string out;
  for (wchar_t c : s)
    out += c >= 0x20 && c < 0x7F ? char(c) : '?';
  return out;
}

TEST(WsprintfTest, Conversions) {
  // All the calls run while the array is built, before the first check. Where flags meet,
  // precision wins: "%06.3d" of 7 makes the digits 007 and pads with blanks, not zeros, and "%.3s"
  // cuts even the "(null)" that stands for a null string.
  const Case cases[] = {
      {format(L"Score: %d", 1230), L"Score: 1230"},
      {format(L"%d", 0), L"0"},
      {format(L"%d", -42), L"-42"},
      {format(L"%i", 7), L"7"},
      {format(L"%d", INT_MIN), L"-2147483648"},
      {format(L"%d", INT_MAX), L"2147483647"},
      {format(L"%u", 4294967295u), L"4294967295"},
      {format(L"%u", -1), L"4294967295"},
      {format(L"%x", 0xBEEFu), L"beef"},
      {format(L"%X", 0xBEEFu), L"BEEF"},
      {format(L"%x", -1), L"ffffffff"},
      {format(L"%#x", 255u), L"0xff"},
      {format(L"%#X", 255u), L"0XFF"},
      {format(L"%#x", 0u), L"0"},
      {format(L"%ld", -5L), L"-5"},
      {format(L"%ld", LONG(-2147483647 - 1)), L"-2147483648"},
      {format(L"%lu", 4000000000UL), L"4000000000"},
      {format(L"%lx", 0xABCDUL), L"abcd"},
      {format(L"%s", L"snake"), L"snake"},
      {format(L"[%s]", static_cast<const wchar_t *>(nullptr)), L"[(null)]"},
      {format(L"%c", L'Q'), L"Q"},
      {format(L"%c", wchar_t(0x263A)), L"\u263A"},
      {format(L"%hs", "narrow"), L"narrow"},
      {format(L"%S", "narrow"), L"narrow"},
      {format(L"100%%"), L"100%"},
      {format(L"no conversions"), L"no conversions"},
      {format(L""), L""},
      // Width, flags and precision.
      {format(L"%5d", 42), L"   42"},
      {format(L"%-5d|", 42), L"42   |"},
      {format(L"%05d", 42), L"00042"},
      {format(L"%05d", -42), L"-0042"},
      {format(L"%-05d|", -42), L"-42  |"},
      {format(L"%2d", 12345), L"12345"},
      {format(L"%.3d", 7), L"007"},
      {format(L"%06.3d", 7), L"   007"},
      {format(L"%.0d", 0), L""},
      {format(L"%08X", 0xABu), L"000000AB"},
      {format(L"%02d:%02d", 3, 7), L"03:07"},
      {format(L"%8s|", L"abc"), L"     abc|"},
      {format(L"%-8s|", L"abc"), L"abc     |"},
      {format(L"%.2s", L"abcdef"), L"ab"},
      {format(L"%5.2s|", L"abcdef"), L"   ab|"},
      {format(L"%.10s", L"abc"), L"abc"},
      {format(L"%.3s", static_cast<const wchar_t *>(nullptr)), L"(nu"},
      {format(L"%3c|", L'x'), L"  x|"},
      {format(L"%-3c|", L'x'), L"x  |"},
      {format(L"%s has %d of %u", L"Ann", 3, 5u), L"Ann has 3 of 5"},
      // An unknown conversion prints its letter; a lone '%' at the end
      // prints nothing.
      {format(L"%q"), L"q"},
      {format(L"end%"), L"end"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.got.text, c.expected) << narrow(c.expected);
    // The count leaves out the terminator: 11 for "Score: 1230".
    EXPECT_EQ(c.got.result, int(std::wcslen(c.expected))) << narrow(c.expected);
    EXPECT_TRUE(c.got.guardIntact) << narrow(c.expected);
  }
}

TEST(WsprintfTest, WritesAtMost1024CharactersWithTheTerminator) {
  // Longer than the bound but shorter than the helper's 2048, so an overrun would change guard
  // characters instead of leaving the buffer.
  std::wstring long1100(1100, L'a');
  Formatted f = format(L"%s", long1100.c_str());
  EXPECT_EQ(f.result, 1023);
  EXPECT_EQ(f.text, std::wstring(1023, L'a'));
  EXPECT_TRUE(f.guardIntact);

  // The bound holds for padding and plain text too.
  f = format(L"%2000d", 5);
  // The width asks for 1999 blanks before the 5, so the bound falls inside the padding.
  EXPECT_EQ(f.result, 1023);
  EXPECT_EQ(f.text.size(), 1023u);
  EXPECT_TRUE(f.guardIntact);

  std::wstring plain(1500, L'z');
  // The text holds no '%', so it can be the format itself.
  f = format(plain.c_str());
  EXPECT_EQ(f.result, 1023);
  EXPECT_TRUE(f.guardIntact);

  // Exactly 1023 characters fit whole.
  std::wstring fits(1020, L'b');
  // 1020 letters and 3 digits make 1023, which with the terminator fills the 1024 exactly.
  f = format(L"%s%d", fits.c_str(), 123);
  EXPECT_EQ(f.result, 1023);
  EXPECT_EQ(f.text, fits + L"123");
}

TEST(WsprintfTest, ANullBufferIsRefused) {
  // Called directly, since the helper always passes a buffer of its own.
  EXPECT_EQ(wsprintfW(nullptr, L"%d", 5), 0);
}

} // namespace
