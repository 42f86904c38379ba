// Wide text to UTF-8 and back, as titles leave the device.
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Test, EncodesEachLengthOfSequence) {
  // One, two, three and four bytes for a character, in this order down the test.
  EXPECT_EQ(device::base::toUtf8(L"Orvalis"), "Orvalis");
  EXPECT_EQ(device::base::toUtf8(L"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(device::base::toUtf8(L"\u20AC"), "\xE2\x82\xAC");
  EXPECT_EQ(device::base::toUtf8(L"\U0001F40D"), "\xF0\x9F\x90\x8D");
}

TEST(Utf8Test, WhatIsNoCharacterBecomesTheReplacement) {
  // Half of a surrogate pair, with no other half to complete it.
  std::wstring surrogate(1, wchar_t(0xD800));
  EXPECT_EQ(device::base::toUtf8(surrogate), "\xEF\xBF\xBD");
  EXPECT_EQ(device::base::fromUtf8("\x80"), std::wstring(1, wchar_t(0xFFFD)));
  // The sequence breaks off after two of its three bytes. Both together give one replacement, not
  // one each.
  EXPECT_EQ(device::base::fromUtf8("a\xE2\x82"),
            L"a" + std::wstring(1, wchar_t(0xFFFD)));
}

TEST(Utf8Test, RoundTrips) {
  const std::wstring text = L"Orvalis \u00E9\u20AC\U0001F40D\t\\";
  EXPECT_EQ(device::base::fromUtf8(device::base::toUtf8(text)), text);
}

} // namespace
