// The main window's procedure and the About box's, message by message: what
// each message makes them call and what they return.
#include "resources/resource.h"
#include "shell/globals.h"
#include "shell/init_instance.h"
#include "shell/window_proc.h"
#include "tests/shell/shell_fixture.h"

#include <gmock/gmock.h>

namespace {

using shelltest::ShellTest;
using shelltest::traced;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class WindowProcTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(initInstance(programModule(), SW_SHOW));
    window = g_mainWindow;
    newCalls();
  }
  // Replaces "@" in an expected call with the main window's handle.
  std::string expand(std::string call) const {
    for (size_t at; (at = call.find('@')) != std::string::npos;)
      call.replace(at, 1, traced(window));
    return call;
  }
  HWND window = nullptr;
};

struct PassedOn {
  const char *name;
  UINT message;
  WPARAM wParam;
  const char *expected; // the DefWindowProcW call, "@" for the window
};
// Cases print readably in the test list.
void PrintTo(const PassedOn &c, std::ostream *os) { *os << c.name; }

class PassedOnTest : public WindowProcTest,
                     public ::testing::WithParamInterface<PassedOn> {};

TEST_P(PassedOnTest, GoesUnchangedToTheDefaultHandling) {
  const PassedOn &c = GetParam();
  LRESULT r = windowProc(window, c.message, c.wParam, 77);
  EXPECT_EQ(r, 0);
  EXPECT_THAT(newCalls(), ElementsAre(expand(c.expected)));
  EXPECT_TRUE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PassedOnTest,
    ::testing::Values(PassedOn{"help_command", WM_COMMAND, CMD_HELP,
                               "DefWindowProcW(@, WM_COMMAND, 40001, 77) = 0"},
                      PassedOn{"unknown_command", WM_COMMAND, 12345,
                               "DefWindowProcW(@, WM_COMMAND, 12345, 77) = 0"},
                      PassedOn{"key_down", WM_KEYDOWN, VK_LEFT,
                               "DefWindowProcW(@, WM_KEYDOWN, 37, 77) = 0"},
                      PassedOn{"a_message_of_the_program", WM_USER + 7, 3,
                               "DefWindowProcW(@, 0x407, 3, 77) = 0"}),
    [](const ::testing::TestParamInfo<PassedOn> &info) {
      return std::string(info.param.name);
    });

// Messages whose default handling answers other than 0: that answer is the
// procedure's, and the message reaches it with its parameters.
TEST_F(WindowProcTest, ReturnsWhatTheDefaultHandlingReturns) {
  LRESULT direct = DefWindowProcW(window, WM_SETTEXT, 0, LPARAM(L"Orvalis"));
  ASSERT_NE(direct, 0);
  EXPECT_EQ(windowProc(window, WM_SETTEXT, 0, LPARAM(L"Renamed")), direct);
  WCHAR title[16];
  GetWindowTextW(window, title, 16);
  EXPECT_STREQ(title, L"Renamed");

  // Erasing fills with the class's white brush over what was drawn.
  HDC dc = GetDC(window);
  direct = DefWindowProcW(window, WM_ERASEBKGND, WPARAM(dc), 0);
  ASSERT_NE(direct, 0);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT onScreen;
  GetWindowRect(window, &onScreen);
  const int x = onScreen.left + 10, y = onScreen.top + 10;
  ASSERT_EQ(device::startup::screenPixel(x, y), 0x000000u);
  EXPECT_EQ(windowProc(window, WM_ERASEBKGND, WPARAM(dc), 0), direct);
  EXPECT_EQ(device::startup::screenPixel(x, y), 0xFFFFFFu);
  ReleaseDC(window, dc);
}

TEST_F(WindowProcTest, ActivationAndSettingsGoToTheShell) {
  EXPECT_EQ(windowProc(window, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  EXPECT_EQ(windowProc(window, WM_SETTINGCHANGE, 0, 0), 0);
  EXPECT_THAT(newCalls(),
              ElementsAre(expand("SHHandleWMActivate(@, 1, 0, 0x0) = 1"),
                          expand("SHHandleWMSettingChange(@, 0, 0) = 1")));
  // The record was set up once, at creation.
  EXPECT_EQ(g_activateInfo.cbSize, sizeof(SHACTIVATEINFO));
}

TEST_F(WindowProcTest, PaintingOnlyValidates) {
  InvalidateRect(window, nullptr, FALSE);
  newCalls();
  EXPECT_EQ(windowProc(window, WM_PAINT, 0, 0), 0);
  EXPECT_THAT(names(newCalls()), ElementsAre("BeginPaint", "EndPaint"));
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

TEST_F(WindowProcTest, OkClosesTheWindowAndPostsTheQuitMessage) {
  HWND bar = g_menuBar;
  EXPECT_EQ(windowProc(window, WM_COMMAND, CMD_OK, 0), 0);
  // Sent, not posted: the window and its bar are gone when it returns. The
  // window gives up the activation first, then destroys its bar.
  EXPECT_THAT(newCalls(),
              ElementsAre(expand("SHHandleWMActivate(@, 0, 0, 0x0) = 1"),
                          "DestroyWindow(" + traced(bar) + ") = 1",
                          "PostQuitMessage(0)",
                          expand("DefWindowProcW(@, WM_CLOSE, 0, 0) = 0"),
                          expand("SendMessageW(@, WM_CLOSE, 0, 0) = 0")));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(bar));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(WindowProcTest, AboutOpensDialog105Modally) {
  // Enter, once the box's own loop runs, takes the box's default: IDOK.
  device::ScriptEvent enter;
  enter.at = device::startup::elapsed() + 100;
  enter.key = VK_RETURN;
  device::startup::schedule(enter);
  EXPECT_EQ(windowProc(window, WM_COMMAND, CMD_ABOUT, 0), 0);
  // The main window's own bookkeeping while the box runs (activation, being
  // disabled) is left out: these are the box's calls.
  std::vector<std::string> calls;
  for (const std::string &call : newCalls())
    for (const char *name : {"FindResourceW(", "LoadResource(", "SHInitDialog(",
                             "EndDialog(", "DialogBoxIndirectParamW("})
      if (call.rfind(name, 0) == 0)
        calls.push_back(call);
  ASSERT_THAT(names(calls),
              ElementsAre("FindResourceW", "LoadResource", "SHInitDialog",
                          "EndDialog", "DialogBoxIndirectParamW"));
  EXPECT_THAT(calls[0], ::testing::HasSubstr(", #105, #5) = hrsrc:"));
  EXPECT_THAT(calls[2], ::testing::EndsWith(", 0x2D) = 1"));
  EXPECT_THAT(calls[3], ::testing::EndsWith(", 1) = 1"));
  EXPECT_THAT(calls[4], ::testing::EndsWith(expand(", @, 0) = 1")));
  EXPECT_TRUE(IsWindow(window));
}

// The About box's procedure with a close request added: a key the box
// does not use asks it to close, as the shell's close would.
INT_PTR CALLBACK closingAboutProc(HWND dialog, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == 'C') {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return TRUE;
  }
  return aboutDialogProc(dialog, message, wParam, lParam);
}

TEST_F(WindowProcTest, TheAboutBoxEndsWithOneOnOkAndSixteenOnClose) {
  HRSRC found =
      FindResourceW(g_instance, MAKEINTRESOURCE(DLG_ABOUT), RT_DIALOG);
  auto dialogTemplate =
      static_cast<LPCDLGTEMPLATEW>(LoadResource(g_instance, found));

  // "ok" at the right end of the taskbar.
  device::ScriptEvent tap;
  tap.type = device::ScriptEvent::Type::Tap;
  tap.at = device::startup::elapsed() + 100;
  tap.x = 230;
  tap.y = 13;
  device::startup::schedule(tap);
  EXPECT_EQ(DialogBoxIndirectParamW(g_instance, dialogTemplate, window,
                                    aboutDialogProc, 0),
            IDOK);

  device::ScriptEvent close;
  close.at = device::startup::elapsed() + 100;
  close.key = 'C';
  device::startup::schedule(close);
  EXPECT_EQ(DialogBoxIndirectParamW(g_instance, dialogTemplate, window,
                                    closingAboutProc, 0),
            WM_CLOSE);
}

struct DialogMessage {
  const char *name;
  UINT message;
  WPARAM wParam;
  BOOL result;
  std::vector<std::string> calls; // "@" for the dialog
};
// Cases print readably in the test list.
void PrintTo(const DialogMessage &c, std::ostream *os) { *os << c.name; }

class AboutProcTest : public WindowProcTest,
                      public ::testing::WithParamInterface<DialogMessage> {};

TEST_P(AboutProcTest, HandlesItsMessagesAndNoOthers) {
  const DialogMessage &c = GetParam();
  EXPECT_EQ(aboutDialogProc(window, c.message, c.wParam, 0), c.result);
  std::vector<std::string> expected;
  for (const std::string &call : c.calls)
    expected.push_back(expand(call));
  EXPECT_THAT(newCalls(), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, AboutProcTest,
    ::testing::Values(
        DialogMessage{"init_dialog",
                      WM_INITDIALOG,
                      0,
                      TRUE,
                      {"SHInitDialog(@, 0x2D) = 1"}},
        DialogMessage{"ok", WM_COMMAND, IDOK, TRUE, {"EndDialog(@, 1) = 0"}},
        DialogMessage{"close", WM_CLOSE, 0, TRUE, {"EndDialog(@, 16) = 0"}},
        DialogMessage{"cancel", WM_COMMAND, IDCANCEL, FALSE, {}},
        DialogMessage{"another_command", WM_COMMAND, CMD_ABOUT, FALSE, {}},
        DialogMessage{"paint", WM_PAINT, 0, FALSE, {}}),
    [](const ::testing::TestParamInfo<DialogMessage> &info) {
      return std::string(info.param.name);
    });

} // namespace
