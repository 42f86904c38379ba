// Quoting what came from outside in a message: one readable line, whatever
// bytes the field held.
#include "platform/base/quote.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace std::string_literals;

TEST(QuoteTest, PrintableTextStaysAndEverythingElseIsEscaped) {
  const struct {
    std::string field;
    std::string shown; // between the quotes
  } cases[] = {
      {"shot.png", "shot.png"},
      {"", ""},
      {"a b ~ # :", "a b ~ # :"},
      {"back\\slash", "back\\\\slash"},
      {"two\nlines\r\tend", "two\\nlines\\r\\tend"},
      {"nul\0cut"s, "nul\\x00cut"},
      {"\x1b[2Jred", "\\x1b[2Jred"},
      {"del\x7f", "del\\x7f"},
      // UTF-8 that prints stays; invalid bytes, overlong forms, C1
      // controls, surrogates and direction marks are shown byte by byte.
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x8d", "caf\xc3\xa9 \xe2\x82\xac "
                                                    "\xf0\x9f\x90\x8d"},
      {"bad\xff\xfe", "bad\\xff\\xfe"},
      {"cut\xe2\x82", "cut\\xe2\\x82"},
      {"over\xc0\xaf", "over\\xc0\\xaf"},
      {"c1\xc2\x9b", "c1\\xc2\\x9b"},
      {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},
      {"rtl\xe2\x80\xae"
       "abc",
       "rtl\\xe2\\x80\\xaeabc"},
      {"zw\xe2\x80\x8b", "zw\\xe2\\x80\\x8b"},
      {"bom\xef\xbb\xbf", "bom\\xef\\xbb\\xbf"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(device::base::quoted(c.field), "'" + c.shown + "'") << c.shown;
    EXPECT_EQ(device::base::escaped(c.field), c.shown);
  }
}

TEST(QuoteTest, OnlyInsideQuotesIsAQuoteEscaped) {
  // Outside quotes an apostrophe ends nothing: a library's text such as
  // "can't open 'x'" reads as it was written.
  EXPECT_EQ(device::base::escaped("can't open 'x'\x1b"), "can't open 'x'\\x1b");
  EXPECT_EQ(device::base::escaped("it's"), "it's");
  EXPECT_EQ(device::base::quoted("it's"), "'it\\'s'");
}

TEST(QuoteTest, AnyPathIsShownWholeAndOnlyAnAbsurdFieldIsCut) {
  // The longest path the system takes, in folders of the longest names.
  std::string path;
  while (path.size() + 256 < PATH_MAX)
    path += "/" + std::string(255, 'd');
  path += "/" + std::string(PATH_MAX - path.size() - 1, 'f');
  ASSERT_EQ(path.size(), size_t(PATH_MAX));
  EXPECT_EQ(device::base::quoted(path), "'" + path + "'");
  EXPECT_EQ(device::base::escaped(path), path);

  const std::string limit(device::base::QUOTE_LIMIT, 'd');
  EXPECT_EQ(device::base::quoted(limit + "e"),
            "'" + limit + "...' (" + std::to_string(PATH_MAX + 1) + " bytes)");
  const std::string huge(10 << 20, 'z');
  EXPECT_EQ(device::base::quoted(huge),
            "'" + std::string(device::base::QUOTE_LIMIT, 'z') +
                "...' (10485760 bytes)");
  EXPECT_EQ(device::base::escaped(huge),
            std::string(device::base::QUOTE_LIMIT, 'z') +
                "... (10485760 bytes)");
  // Escapes show each byte of the field: the line stays bounded by it.
  const std::string controls(10000, '\x01');
  std::string expected;
  for (size_t i = 0; i < device::base::QUOTE_LIMIT; ++i)
    expected += "\\x01";
  EXPECT_EQ(device::base::quoted(controls),
            "'" + expected + "...' (10000 bytes)");
  // A character is never cut in the middle: one that would end past the
  // limit is left out whole.
  const std::string accents = "a" + [] {
    std::string s;
    for (size_t i = 0; i < device::base::QUOTE_LIMIT; ++i)
      s += "\xc3\xa9";
    return s;
  }();
  std::string kept = "a";
  for (size_t i = 0; i < (device::base::QUOTE_LIMIT - 1) / 2; ++i)
    kept += "\xc3\xa9";
  EXPECT_EQ(device::base::quoted(accents),
            "'" + kept + "...' (" + std::to_string(accents.size()) + " bytes)");
}

} // namespace
