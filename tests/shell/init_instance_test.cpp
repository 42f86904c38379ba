// Start-up: the single-instance test, the class, the window and its room
// for the menu bar.
#include "shell/globals.h"
#include "shell/init_instance.h"
#include "tests/shell/shell_fixture.h"

#include <gmock/gmock.h>

namespace {

using shelltest::ShellTest;
using shelltest::traced;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;

extern "C++" const unsigned char no_menu_bar_resources[];

LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}

HWND makeWindow(LPCWSTR className, LPCWSTR title) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowExW(0, className, title, WS_VISIBLE, 0, 26, 100, 100,
                         nullptr, nullptr, nullptr, nullptr);
}

// The calls of start-up that make the window, without the messages the
// window procedure passes on and the painting.
std::vector<std::string> steps(const std::vector<std::string> &names) {
  std::vector<std::string> out;
  for (const std::string &name : names)
    if (name != "DefWindowProcW" && name != "SHHandleWMActivate" &&
        name != "BeginPaint" && name != "EndPaint")
      out.push_back(name);
  return out;
}

TEST_F(ShellTest, StartUpMakesTheWindowAndLeavesRoomForTheMenuBar) {
  HINSTANCE module = programModule();
  newCalls();
  ASSERT_TRUE(initInstance(module, SW_SHOW));

  std::vector<std::string> calls = newCalls();
  EXPECT_THAT(steps(names(calls)),
              ElementsAre("SHInitExtraControls", "LoadStringW", "LoadStringW",
                          "FindWindowW", "LoadIconW", "GetStockObject",
                          "RegisterClassW", "SHCreateMenuBar",
                          "CreateWindowExW", "GetWindowRect", "GetWindowRect",
                          "MoveWindow", "ShowWindow", "UpdateWindow"));
  EXPECT_EQ(g_instance, module);
  ASSERT_NE(g_mainWindow, nullptr);
  ASSERT_NE(g_menuBar, nullptr);
  EXPECT_THAT(calls,
              Contains("FindWindowW(\"Orvalis\", \"Orvalis\") = hwnd:0"));
  EXPECT_THAT(calls,
              Contains(StartsWith("CreateWindowExW(0x0, \"Orvalis\", "
                                  "\"Orvalis\", 0x10000000, -2147483648, "
                                  "-2147483648, -2147483648, -2147483648, "
                                  "hwnd:0, hmenu:0, hinst:")));
  // (0, 26)-(240, 320) less the 26-pixel bar, without a repaint request.
  EXPECT_THAT(calls, Contains("MoveWindow(" + traced(g_mainWindow) +
                              ", 0, 26, 240, 268, 0) = 1"));
  RECT window;
  GetWindowRect(g_mainWindow, &window);
  EXPECT_EQ(window.top, 26);
  EXPECT_EQ(window.bottom, 294);
  EXPECT_EQ(window.right - window.left, 240);
}

TEST_F(ShellTest, WithoutAMenuBarTheWindowKeepsTheDefaultRectangle) {
  std::string path = ORVALIS_NO_MENU_BAR_RES;
  std::vector<unsigned char> image;
  {
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    for (int c; (c = std::fgetc(f)) != EOF;)
      image.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  HINSTANCE module = device::addModule(image.data(), image.size(), true);
  newCalls();
  ASSERT_TRUE(initInstance(module, SW_SHOW));
  EXPECT_EQ(g_menuBar, nullptr);
  std::vector<std::string> calls = newCalls();
  EXPECT_THAT(names(calls), Not(Contains("MoveWindow")));
  RECT window;
  GetWindowRect(g_mainWindow, &window);
  EXPECT_EQ(window.top, 26);
  EXPECT_EQ(window.bottom, 320);
  device::stop(); // before the image goes
}

struct RunningCase {
  const char *name;
  LPCWSTR className;
  LPCWSTR title;
  bool counts; // whether it is taken for a running copy
};
// Cases print readably in the test list.
void PrintTo(const RunningCase &c, std::ostream *os) { *os << c.name; }

class RunningCopyTest : public ShellTest,
                        public ::testing::WithParamInterface<RunningCase> {};

TEST_P(RunningCopyTest, OnlyAWindowOfTheClassAndTitleIsARunningCopy) {
  const RunningCase &c = GetParam();
  HWND other = makeWindow(c.className, c.title);
  ASSERT_NE(other, nullptr);
  HINSTANCE module = programModule();
  newCalls();

  bool started = initInstance(module, SW_SHOW);
  std::vector<std::string> calls = newCalls();
  if (c.counts) {
    // Brought forward with bit 0 set, and nothing of our own is made.
    EXPECT_FALSE(started);
    EXPECT_THAT(calls, Contains("FindWindowW(\"Orvalis\", \"Orvalis\") = " +
                                traced(other)));
    EXPECT_THAT(calls,
                Contains("SetForegroundWindow(" + traced(other) + "|1) = 1"));
    EXPECT_THAT(names(calls), Not(Contains("RegisterClassW")));
    EXPECT_THAT(names(calls), Not(Contains("CreateWindowExW")));
    EXPECT_EQ(g_mainWindow, nullptr);
  } else {
    // Not found, so start-up goes on to its class (which, in this one
    // process, may already be taken by the other window's).
    EXPECT_THAT(calls,
                Contains("FindWindowW(\"Orvalis\", \"Orvalis\") = hwnd:0"));
    EXPECT_THAT(names(calls), Not(Contains("SetForegroundWindow")));
    EXPECT_THAT(names(calls), Contains("RegisterClassW"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RunningCopyTest,
    ::testing::Values(
        RunningCase{"same_class_and_title", L"Orvalis", L"Orvalis", true},
        RunningCase{"other_class_same_title", L"Other", L"Orvalis", false},
        RunningCase{"same_class_other_title", L"Orvalis", L"Other", false}),
    [](const ::testing::TestParamInfo<RunningCase> &info) {
      return std::string(info.param.name);
    });

} // namespace
