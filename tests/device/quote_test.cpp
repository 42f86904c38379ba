// Quoting what came from outside in a message: one readable line, whatever
// bytes the field held.
#include "platform/device/quote.h"

#include <gtest/gtest.h>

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
      {"it's", "it\\'s"},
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
    EXPECT_EQ(device::quoted(c.field), "'" + c.shown + "'") << c.shown;
    EXPECT_EQ(device::escaped(c.field), c.shown);
  }
}

TEST(QuoteTest, ALongFieldIsCutWithItsLength) {
  const std::string limit(device::QUOTE_LIMIT, 'd');
  EXPECT_EQ(device::quoted(limit), "'" + limit + "'");
  EXPECT_EQ(device::quoted(limit + "e"), "'" + limit + "...' (65 bytes)");
  const std::string huge(10 << 20, 'z');
  const std::string shown = device::quoted(huge);
  EXPECT_EQ(shown, "'" + std::string(device::QUOTE_LIMIT, 'z') +
                       "...' (10485760 bytes)");
  EXPECT_EQ(device::escaped(huge),
            std::string(device::QUOTE_LIMIT, 'z') + "... (10485760 bytes)");
  // Escapes count as one character each: the line stays bounded.
  const std::string controls(1000, '\x01');
  std::string expected;
  for (size_t i = 0; i < device::QUOTE_LIMIT; ++i)
    expected += "\\x01";
  EXPECT_EQ(device::quoted(controls), "'" + expected + "...' (1000 bytes)");
  // A character is never cut in the middle.
  std::string accents;
  for (size_t i = 0; i < 100; ++i)
    accents += "\xc3\xa9";
  std::string kept;
  for (size_t i = 0; i < device::QUOTE_LIMIT; ++i)
    kept += "\xc3\xa9";
  EXPECT_EQ(device::quoted(accents), "'" + kept + "...' (200 bytes)");
}

} // namespace
