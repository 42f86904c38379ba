// MessageBoxW: closed by Enter, Escape, the left soft key or a tap on its
// "ok"; it runs its own loop nested in the caller's, with its owner
// disabled meanwhile.
#include "user_support.h"

namespace user_test {
namespace {

using E = Expected;

// The messages of the log that are of the kinds named, and the last one
// when `last` asks for it.
std::vector<Logged> only(const std::vector<Logged> &log,
                         std::initializer_list<UINT> kinds, bool last = false) {
  std::vector<Logged> out;
  for (const Logged &m : log)
    for (UINT k : kinds)
      if (m.message == k)
        out.push_back(m);
  if (last && !log.empty())
    out.push_back(log.back());
  return out;
}

class MessageBoxTest : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    owner_ = topLevel();
    pump();
    log().clear();
    start_ = device::startup::counts();
  }
  // Input for the box: some time after the call, so that the box's own
  // loop is the one that waits for it.
  uint32_t soon(uint32_t ms = 100) const {
    return device::startup::elapsed() + ms;
  }

  HWND owner_ = nullptr;
  device::startup::Counts start_{};
};

struct CloseCase {
  const char *name;
  device::ScriptEvent event; // its time is added to the time of the call
};
// Cases print as their names in the test list.
void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.name; }

class MessageBoxCloseTest : public MessageBoxTest,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MessageBoxCloseTest, ReturnsIdOk) {
  device::ScriptEvent e = GetParam().event;
  e.at += device::startup::elapsed();
  device::startup::schedule(e);
  EXPECT_EQ(MessageBoxW(owner_, L"Text", L"Caption", MB_OK), IDOK);
  EXPECT_GE(device::startup::elapsed(), e.at) << "the box waited for the input";
  EXPECT_EQ(GetForegroundWindow(), owner_);
  for (const Logged &m : log()) {
    EXPECT_NE(m.message, UINT(WM_KEYDOWN)) << "the key was the box's";
    EXPECT_NE(m.message, UINT(WM_COMMAND));
    EXPECT_NE(m.message, UINT(WM_LBUTTONDOWN));
  }
  device::startup::Counts end = device::startup::counts();
  EXPECT_EQ(end.windows, start_.windows);
  EXPECT_EQ(end.deviceContexts, start_.deviceContexts);
  EXPECT_EQ(end.gdiObjects, start_.gdiObjects);
}

const CloseCase CLOSE_CASES[] = {
    {"Enter", keyEvent(100, VK_RETURN)},
    {"Escape", keyEvent(100, VK_ESCAPE)},
    {"LeftSoftKey", keyEvent(100, VK_F1)},
    // "ok" is the left half of the menu bar along the bottom.
    {"TapOnOk", tapEvent(100, 60, 307)},
    {"DesktopWindowClosed", closeEvent(100)},
};
INSTANTIATE_TEST_SUITE_P(Closes, MessageBoxCloseTest,
                         ::testing::ValuesIn(CLOSE_CASES),
                         [](const auto &info) { return info.param.name; });

// The desktop window can close between two boxes, while the program is
// busy; a box it opens then must not wait for input that never comes.
TEST_F(MessageBoxTest, ABoxOpenedAfterTheDesktopWindowClosedEndsAtOnce) {
  device::startup::schedule(closeEvent(soon(10)));
  Sleep(50);
  const uint32_t opened = device::startup::elapsed();
  EXPECT_EQ(MessageBoxW(owner_, L"Text", L"Caption", MB_OK), IDOK);
  EXPECT_LE(device::startup::elapsed(), opened + 1);
  EXPECT_EQ(device::startup::counts().windows, start_.windows);
  // And the program is then asked to close, as without the box.
  pump();
  EXPECT_FALSE(only(log(), {WM_CLOSE}).empty());
}

TEST_F(MessageBoxTest, OtherInputDoesNotCloseIt) {
  uint32_t enter = soon(400);
  device::startup::schedule(keyEvent(soon(100), VK_DOWN));
  device::startup::schedule(
      keyEvent(soon(150), VK_F2)); // the box has no right key
  device::startup::schedule(tapEvent(soon(200), 120, 160)); // on the box's text
  device::startup::schedule(
      tapEvent(soon(250), 200, 300)); // the bar's empty half
  device::startup::schedule(keyEvent(enter, VK_RETURN));
  EXPECT_EQ(MessageBoxW(owner_, L"Text", L"Caption", MB_OK), IDOK);
  EXPECT_GE(device::startup::elapsed(), enter);
  for (const Logged &m : log()) {
    EXPECT_NE(m.message, UINT(WM_KEYDOWN));
    EXPECT_NE(m.message, UINT(WM_LBUTTONDOWN));
  }
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxRunsNestedInTheCaller) {
  BOOL enabledMeanwhile = TRUE;
  HWND activeMeanwhile = nullptr;
  int inBox = 0;
  handle([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT &r) {
    if (m != WM_USER + 1)
      return false;
    // Dispatched by the box's loop, while MessageBoxW has not returned.
    ++inBox;
    enabledMeanwhile = IsWindowEnabled(h);
    activeMeanwhile = GetForegroundWindow();
    r = 0;
    return true;
  });
  PostMessageW(owner_, WM_USER + 1, 0, 0);
  device::startup::schedule(keyEvent(soon(), VK_RETURN));
  EXPECT_EQ(MessageBoxW(owner_, L"Text", L"Caption", MB_OK), IDOK);
  EXPECT_EQ(inBox, 1);
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_NE(activeMeanwhile, owner_) << "the box is in front";
  EXPECT_NE(activeMeanwhile, nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetForegroundWindow(), owner_);
  EXPECT_FALSE(IsWindow(activeMeanwhile)) << "the box is gone";
  // Disabled before the box takes input, enabled again before it goes, so
  // that the activation can come back.
  const E expected[] = {{WM_ENABLE, E::WPARAM_TOO, 0, 0, owner_},
                        {WM_USER + 1, E::MESSAGE, 0, 0, owner_},
                        {WM_ENABLE, E::WPARAM_TOO, 1, 0, owner_},
                        {WM_ACTIVATE, E::WPARAM_TOO, WA_ACTIVE, 0, owner_},
                        {0}};
  EXPECT_TRUE(
      sequenceIs(only(log(), {WM_ENABLE, WM_USER + 1}, true), expected));

  // Keys go to the owner again.
  log().clear();
  device::startup::pressKey(VK_LEFT);
  pump();
  log() = only(log(), {WM_KEYDOWN, WM_KEYUP, WM_CHAR});
  const E key[] = {{WM_KEYDOWN, E::WPARAM_TOO, VK_LEFT, 0, owner_},
                   {WM_KEYUP, E::WPARAM_TOO, VK_LEFT, 0, owner_},
                   {0}};
  EXPECT_TRUE(sequenceIs(log(), key));
}

TEST_F(MessageBoxTest, ATapOnTheOwnerDoesNotReachIt) {
  device::startup::schedule(
      tapEvent(soon(100), 20, 40)); // above the box, on the owner
  device::startup::schedule(keyEvent(soon(200), VK_RETURN));
  EXPECT_EQ(MessageBoxW(owner_, L"Text", L"Caption", MB_OK), IDOK);
  pump();
  for (const Logged &m : log())
    EXPECT_NE(m.message, UINT(WM_LBUTTONDOWN));
}

TEST_F(MessageBoxTest, ABoxWithoutOwnerRuns) {
  device::startup::schedule(keyEvent(soon(), VK_RETURN));
  EXPECT_EQ(MessageBoxW(nullptr, L"Text", nullptr, MB_OK), IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(device::startup::counts().windows, start_.windows);
}

TEST_F(MessageBoxTest, ABoxOverABoxGivesTheKeysBackToTheFirst) {
  HWND outer = nullptr;
  int inner = 0;
  handle([&](HWND, UINT m, WPARAM, LPARAM, LRESULT &r) {
    if (m != WM_USER + 1)
      return false;
    // A second box from inside the first one's loop, over the first.
    outer = GetForegroundWindow();
    device::startup::schedule(
        keyEvent(device::startup::elapsed() + 50, VK_RETURN));
    inner = MessageBoxW(outer, L"Inner", L"Inner", MB_OK);
    EXPECT_EQ(GetForegroundWindow(), outer);
    EXPECT_FALSE(IsWindowEnabled(owner_));
    r = 0;
    return true;
  });
  PostMessageW(owner_, WM_USER + 1, 0, 0);
  uint32_t escape = soon(500);
  device::startup::schedule(keyEvent(escape, VK_ESCAPE));
  EXPECT_EQ(MessageBoxW(owner_, L"Outer", L"Outer", MB_OK), IDOK);
  EXPECT_NE(outer, nullptr);
  EXPECT_NE(outer, owner_);
  EXPECT_EQ(inner, IDOK);
  EXPECT_GE(device::startup::elapsed(), escape)
      << "the outer box took the Escape";
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetForegroundWindow(), owner_);
  EXPECT_EQ(device::startup::counts().windows, start_.windows);
}

TEST_F(MessageBoxTest, WmQuitEndsTheBoxAndComesBackToTheCaller) {
  handle([](HWND, UINT m, WPARAM, LPARAM, LRESULT &r) {
    if (m != WM_USER + 1)
      return false;
    PostQuitMessage(5);
    r = 0;
    return true;
  });
  PostMessageW(owner_, WM_USER + 1, 0, 0);
  MessageBoxW(owner_, L"Text", L"Caption", MB_OK);
  EXPECT_EQ(device::startup::counts().windows, start_.windows)
      << "the box is gone";
  EXPECT_TRUE(IsWindowEnabled(owner_));
  MSG msg{};
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, WPARAM(5));
}

} // namespace
} // namespace user_test
