// Start-up: the single-instance test, the class, the window and its room
// for the menu bar.
#include "platform/device/device.h"
#include "platform/user/window_manager.h"
#include "shell/globals.h"
#include "shell/init_instance.h"
#include "shell/window_proc.h"
#include "tests/shell/shell_fixture.h"

#include <gmock/gmock.h>

namespace {

using shelltest::ShellTest;
using shelltest::traced;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;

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

TEST_F(ShellTest, TheClassHasItsStyleProcedureIconAndWhiteBackground) {
  HINSTANCE module = programModule();
  newCalls();
  ASSERT_TRUE(initInstance(module, SW_SHOW));
  std::vector<std::string> calls = newCalls();

  // The trace shows only the class's name: the record is read back from the
  // window manager.
  const device::user::WindowClass *c =
      device::Device::get().windows().findClass(L"Orvalis");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, L"Orvalis");
  EXPECT_EQ(c->style, UINT(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(c->proc, windowProc);
  EXPECT_EQ(c->instance, module);
  // Each LoadIconW makes an icon of its own: the class holds the one start-up
  // loaded, the program's icon 101.
  ASSERT_NE(c->icon, nullptr);
  EXPECT_THAT(calls,
              Contains("LoadIconW(hinst:" +
                       std::to_string(device::HandleTable::number(module)) +
                       ", #101) = hicon:" +
                       std::to_string(device::HandleTable::number(c->icon))));
  EXPECT_EQ(c->background, GetStockObject(WHITE_BRUSH));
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
  HINSTANCE module =
      device::startup::addModule(image.data(), image.size(), true);
  newCalls();
  ASSERT_TRUE(initInstance(module, SW_SHOW));
  EXPECT_EQ(g_menuBar, nullptr);
  std::vector<std::string> calls = newCalls();
  EXPECT_THAT(names(calls), Not(Contains("MoveWindow")));
  RECT window;
  GetWindowRect(g_mainWindow, &window);
  EXPECT_EQ(window.top, 26);
  EXPECT_EQ(window.bottom, 320);
  device::startup::stop(); // before the image goes
}

struct RunningCase {
  const char *name;
  LPCWSTR className;
  LPCWSTR title;
  bool counts;  // whether it is taken for a running copy
  bool started; // initInstance's result: a main window of our own exists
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
  int windowsBefore = device::startup::counts().windows;
  newCalls();

  bool started = initInstance(module, SW_SHOW);
  std::vector<std::string> calls = newCalls();
  EXPECT_EQ(started, c.started);
  if (c.started) {
    ASSERT_NE(g_mainWindow, nullptr);
    EXPECT_NE(g_mainWindow, other);
    EXPECT_TRUE(IsWindow(g_mainWindow));
  } else {
    EXPECT_EQ(g_mainWindow, nullptr);
    EXPECT_THAT(names(calls), Not(Contains("CreateWindowExW")));
    EXPECT_EQ(device::startup::counts().windows, windowsBefore);
  }
  if (c.counts) {
    // Brought forward with bit 0 set, and nothing of our own is made.
    EXPECT_THAT(calls, Contains("FindWindowW(\"Orvalis\", \"Orvalis\") = " +
                                traced(other)));
    EXPECT_THAT(calls,
                Contains("SetForegroundWindow(" + traced(other) + "|1) = 1"));
    EXPECT_THAT(names(calls), Not(Contains("RegisterClassW")));
  } else {
    // Not found, so start-up goes on to its class (which, in this one
    // process, is already taken when the other window is of that class).
    EXPECT_THAT(calls,
                Contains("FindWindowW(\"Orvalis\", \"Orvalis\") = hwnd:0"));
    EXPECT_THAT(names(calls), Not(Contains("SetForegroundWindow")));
    EXPECT_THAT(names(calls), Contains("RegisterClassW"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RunningCopyTest,
    ::testing::Values(RunningCase{"same_class_and_title", L"Orvalis",
                                  L"Orvalis", true, false},
                      RunningCase{"other_class_same_title", L"Other",
                                  L"Orvalis", false, true},
                      RunningCase{"same_class_other_title", L"Orvalis",
                                  L"Other", false, false}),
    [](const ::testing::TestParamInfo<RunningCase> &info) {
      return std::string(info.param.name);
    });

// The class name is taken in this process, but by no window: there is no
// running copy, and the class cannot be registered.
TEST_F(ShellTest, WithoutItsClassTheProgramEndsWithExitCodeZeroAndNoWindow) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = L"Orvalis";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HINSTANCE module = programModule();
  int windowsBefore = device::startup::counts().windows;
  newCalls();

  EXPECT_FALSE(initInstance(module, SW_SHOW));
  std::vector<std::string> calls = newCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "RegisterClassW(\"Orvalis\") = 0");
  EXPECT_EQ(g_mainWindow, nullptr);
  EXPECT_EQ(device::startup::counts().windows, windowsBefore);

  // The whole program: nothing after the class, so no window and no game.
  // A game's loop would end on this quit message and return its 7.
  PostQuitMessage(7);
  newCalls();
  EXPECT_EQ(WinMain(module, nullptr, nullptr, SW_SHOW), 0);
  calls = newCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "RegisterClassW(\"Orvalis\") = 0");
  EXPECT_EQ(device::startup::counts().windows, windowsBefore);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

} // namespace
