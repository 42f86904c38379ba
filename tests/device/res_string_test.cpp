// LoadStringW: the bundles of 16, the buffer's limits, UTF-16 text turned
// into wide characters, and missing strings.
#include "res_support.h"

#include "tests/data/test_resources.h"

#include <cwchar>

namespace res_test {
namespace {

using namespace std::literals;

constexpr int BUFFER = 24;
constexpr WCHAR UNTOUCHED = L'#';

struct StringCase {
  const char *name;
  UINT id;
  int bufferMax;
  const WCHAR *expected; // what the buffer holds; the result is its length
};
// Cases print readably in the test list.
void PrintTo(const StringCase &c, std::ostream *os) { *os << c.name; }

const StringCase STRINGS[] = {
    {"First", IDS_FIRST, BUFFER, L"First"},
    {"NonAscii", IDS_SECOND, BUFFER, L"Gr\u00fc\u00dfe"},
    {"SecondBundle", IDS_SEVENTEEN, BUFFER, L"Seventeen"},
    {"SurrogatePair", IDS_WIDE, BUFFER, L"Snake \U0001F40D!"},
    {"ExactFit", IDS_FIRST, 6, L"First"},
    {"Truncated", IDS_FIRST, 5, L"Firs"},
    {"SizeOneHoldsOnlyTheTerminator", IDS_FIRST, 1, L""},
    {"TruncatedAfterThePair", IDS_WIDE, 8, L"Snake \U0001F40D"},
    {"TruncatedBeforeThePair", IDS_WIDE, 7, L"Snake "},
    {"MissingInAPresentBundle", 3, BUFFER, L""},
    {"MissingFirstOfABundle", 16, BUFFER, L""},
    {"MissingBundle", 40, BUFFER, L""},
    {"BeyondEveryBundle", 0xFFFFFFFF, BUFFER, L""},
};

class LoadString : public ResTest,
                   public ::testing::WithParamInterface<StringCase> {};

TEST_P(LoadString, CopiesWithinTheBuffer) {
  const StringCase &c = GetParam();
  WCHAR buffer[BUFFER + 4];
  std::wmemset(buffer, UNTOUCHED, BUFFER + 4);
  int n = LoadStringW(module, c.id, buffer, c.bufferMax);
  EXPECT_EQ(n, int(std::wcslen(c.expected)));
  EXPECT_EQ(std::wstring(buffer), c.expected);
  // Nothing written past the terminator's place.
  for (int i = n + 1; i < BUFFER + 4; ++i)
    ASSERT_EQ(buffer[i], UNTOUCHED) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P(Strings, LoadString, ::testing::ValuesIn(STRINGS),
                         [](const auto &info) {
                           return std::string(info.param.name);
                         });

using LoadStringLimits = ResTest;

TEST_F(LoadStringLimits, NoRoomWritesNothing) {
  WCHAR buffer[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
  // bufferMax 0 is the platform's read-only pointer form, which the wide
  // characters here cannot serve.
  EXPECT_EQ(LoadStringW(module, IDS_FIRST, buffer, 0), 0);
  EXPECT_EQ(LoadStringW(module, IDS_FIRST, buffer, -5), 0);
  EXPECT_EQ(buffer[0], UNTOUCHED);
  EXPECT_EQ(LoadStringW(module, IDS_FIRST, nullptr, 10), 0);
}

TEST_F(LoadStringLimits, EnglishIsPreferredElseTheFirstLanguage) {
  // The German bundle comes first in the test image (see res_file_test).
  WCHAR buffer[BUFFER];
  EXPECT_EQ(LoadStringW(module, IDS_FIRST, buffer, BUFFER), 5);
  EXPECT_STREQ(buffer, L"First");

  ResWriter w;
  w.add(6, 1, 0x407, utf16(u"\0\4Eins"sv)).add(6, 1, 0x40C, utf16(u"\0\2Un"sv));
  HINSTANCE m = addImage(w.bytes);
  EXPECT_EQ(LoadStringW(m, 1, buffer, BUFFER), 4);
  EXPECT_STREQ(buffer, L"Eins");
}

TEST_F(LoadStringLimits, BrokenBundlesGiveNothing) {
  // Bundle 1: string 0 "ab", string 1 claims 9 units but has 2.
  Bytes cut = utf16(u"\2ab\11cd"sv);
  // Bundle 2: an odd byte count, string 16 of one unit whose byte is cut.
  Bytes odd;
  put16(odd, 1);
  odd.push_back('x');
  ResWriter w;
  w.add(6, 1, 0x409, cut).add(6, 2, 0x409, odd);
  HINSTANCE m = addImage(w.bytes);
  WCHAR buffer[BUFFER];
  EXPECT_EQ(LoadStringW(m, 0, buffer, BUFFER), 2);
  EXPECT_STREQ(buffer, L"ab");
  EXPECT_EQ(LoadStringW(m, 1, buffer, BUFFER), 0);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(LoadStringW(m, 2, buffer, BUFFER), 0);
  EXPECT_EQ(LoadStringW(m, 16, buffer, BUFFER), 0);
}

TEST_F(LoadStringLimits, LoneSurrogatesBecomeReplacementCharacters) {
  ResWriter w;
  w.add(6, 1, 0x409,
        utf16(u"\0\3\xDC00"
              u"a\xD800"sv));
  HINSTANCE m = addImage(w.bytes);
  WCHAR buffer[BUFFER];
  EXPECT_EQ(LoadStringW(m, 1, buffer, BUFFER), 3);
  EXPECT_STREQ(buffer, L"\uFFFDa\uFFFD");
}

} // namespace
} // namespace res_test
