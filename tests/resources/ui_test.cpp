// The shell's resources: strings, the soft-key bar's menu and definition,
// and the high-resolution marker, byte for byte in both programs.
#include "tests/resources/resource_fixture.h"

#include <string>

namespace res_test {
namespace {

class UiTest : public ResourceTest {
protected:
  std::vector<std::pair<const char *, HINSTANCE>> programs() {
    return {{"quarnel", menu}, {"quarnel-fixedpace", fixedPace}};
  }
};

Bytes utf16z(const std::u16string &text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back(uint8_t(c & 0xFF));
    out.push_back(uint8_t(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

void append(Bytes &out, const Bytes &more) {
  out.insert(out.end(), more.begin(), more.end());
}

Bytes words(std::initializer_list<uint16_t> values) {
  Bytes out;
  for (uint16_t v : values) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
  }
  return out;
}

TEST_F(UiTest, StringsAreTheWindowsAndSoftKeysTexts) {
  const std::pair<UINT, std::wstring> strings[] = {{STR_TITLE, L"Orvalis"},
                                                   {STR_CLASS, L"Orvalis"},
                                                   {STR_OK, L"OK"},
                                                   {STR_HELP, L"HELP"}};
  for (auto [name, module] : programs()) {
    SCOPED_TRACE(name);
    for (const auto &[id, text] : strings) {
      WCHAR buffer[100] = {L'x'};
      EXPECT_EQ(LoadStringW(module, id, buffer, 100), int(text.size()))
          << "string " << id;
      EXPECT_EQ(std::wstring(buffer), text) << "string " << id;
    }
    // Neighbours in the same bundles are empty.
    for (UINT id : {0u, 3u, 102u, 105u}) {
      WCHAR buffer[100] = {L'x'};
      EXPECT_EQ(LoadStringW(module, id, buffer, 100), 0) << "string " << id;
      EXPECT_EQ(buffer[0], L'\0') << "string " << id;
    }
  }
}

TEST_F(UiTest, MenuHoldsOnlyHelpWithAbout) {
  // Version 0, header size 0; "Help", a pop-up and the last top-level item;
  // in it "About", command 40002, the last item of its level.
  Bytes expected = words({0, 0, 0x10 | 0x80});
  append(expected, utf16z(u"Help"));
  append(expected, words({0x80, CMD_ABOUT}));
  append(expected, utf16z(u"About"));
  ASSERT_EQ(expected.size(), 32u);
  for (auto [name, module] : programs()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(load(module, RT_MENU, MENUBAR_MAIN), expected);
  }
}

TEST_F(UiTest, MenuBarDefinitionHasTheTwoSoftKeys) {
  const Bytes expected =
      words({MENUBAR_MAIN, 2,                             // menu, buttons
             0xFFFE, CMD_OK, 4, 0x10, STR_OK, 0, 0xFFFF,  // "OK", no pop-up
             0xFFFE, CMD_HELP, 4, 0x18, STR_HELP, 0, 0}); // "HELP", pop-up 0
  ASSERT_EQ(expected.size(), 32u);
  for (auto [name, module] : programs()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(load(module, RT_RCDATA, MENUBAR_MAIN), expected);
  }
}

TEST_F(UiTest, HighResolutionMarkerIsOne) {
  for (auto [name, module] : programs()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(load(module, L"CEUX", L"HI_RES_AWARE"), words({1}));
  }
}

} // namespace
} // namespace res_test
