// The soft-key bar made by SHCreateMenuBar from a resource module: its
// place, the left key's command, the right key's pop-up worked by keys and
// taps, and the calls that must fail.
#include "shell_support.h"

#include "platform/device/device.h"
#include "platform/device/presentation.h"
#include "platform/user/window_manager.h"

namespace user_test {
namespace {

using E = Expected;

class MenuBarTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    SHMENUBARINFO info = barInfo(owner_);
    ASSERT_TRUE(SHCreateMenuBar(&info));
    bar_ = info.hwndMB;
    ASSERT_NE(bar_, nullptr);
    pump();
    log().clear();
  }
  // The commands the owner received.
  std::vector<Logged> commands() const {
    std::vector<Logged> out;
    for (const Logged &m : recorder().log)
      if (m.message == WM_COMMAND && m.hwnd == owner_)
        out.push_back(m);
    return out;
  }
  HWND bar_ = nullptr;
};

TEST_F(MenuBarTest, TheBarSitsAtTheBottomAndShowsItsLabels) {
  EXPECT_EQ(windowRect(bar_), (Rect{0, 294, 240, 320}));
  EXPECT_TRUE(IsWindowVisible(bar_));
  EXPECT_EQ(windowRect(owner_), (Rect{0, 26, 240, 320}))
      << "the owner keeps its size";
  // Both labels come from the string table, in white.
  EXPECT_GT(countPixels({0, 294, 120, 320}, WHITE), 0);
  EXPECT_GT(countPixels({120, 294, 240, 320}, WHITE), 0);
  EXPECT_EQ(countPixels({0, 294, 240, 320}, WHITE) < 240 * 26 / 4, true)
      << "the bar is not the owner's white";
}

TEST_F(MenuBarTest, TheLeftKeyPostsTheLeftButtonsCommandToTheOwner) {
  device::startup::pressKey(VK_F1);
  pump();
  const E expected[] = {{WM_COMMAND, E::WPARAM_TOO, CMD_LEFT, 0, owner_}, {0}};
  EXPECT_TRUE(sequenceIs(log(), expected)) << "no key reaches the owner";
}

TEST_F(MenuBarTest, ATapOnTheLeftHalfIsTheLeftKey) {
  device::startup::tap(30, 310);
  pump();
  const E expected[] = {{WM_COMMAND, E::WPARAM_TOO, CMD_LEFT, 0, owner_}, {0}};
  EXPECT_TRUE(sequenceIs(commands(), expected));
}

// A backend that shows the soft keys beside the screen (the browser
// edition's page) has them from the front program: the active window's
// bar, left and right, as the shell labelled them, and none once the bar
// is gone.
TEST_F(MenuBarTest, TheFrontProgramCarriesItsBarsLabels) {
  ASSERT_EQ(device::Device::get().windows().active(), owner_);
  device::Presentation *presentation = device::Device::get().presentation();
  ASSERT_NE(presentation, nullptr);
  device::FrontProgram front = presentation->frontProgram();
  EXPECT_EQ(front.softKeys[0].label, L"Left");
  EXPECT_TRUE(front.softKeys[0].enabled);
  EXPECT_EQ(front.softKeys[1].label, L"Menu");
  EXPECT_TRUE(front.softKeys[1].enabled);
  EXPECT_TRUE(DestroyWindow(bar_));
  front = presentation->frontProgram();
  EXPECT_EQ(front.softKeys[0].label, L"");
  EXPECT_EQ(front.softKeys[1].label, L"");
}

TEST_F(MenuBarTest, TheBarGoesWithItsOwner) {
  EXPECT_TRUE(DestroyWindow(owner_));
  EXPECT_FALSE(IsWindow(bar_));
}

// ---- The pop-up of the right key

struct PopupCase {
  const char *name;
  std::vector<device::ScriptEvent> input; // times after the pop-up opens
  WPARAM command;                         // 0: none
  bool openByTap = false;                 // a tap on the right half, not F2
};
// Cases print as their names in the test list.
void PrintTo(const PopupCase &c, std::ostream *os) { *os << c.name; }

class PopupTest : public MenuBarTest,
                  public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupTest, ChoosesOrCloses) {
  uint32_t last = 0;
  for (device::ScriptEvent e : GetParam().input) {
    e.at += device::startup::elapsed();
    last = e.at;
    device::startup::schedule(e);
  }
  if (GetParam().openByTap)
    device::startup::tap(200, 310);
  else
    device::startup::pressKey(VK_F2);
  pump(); // the bar opens the pop-up, whose loop takes the input
  EXPECT_GE(device::startup::elapsed(), last)
      << "the pop-up waited for the input";
  std::vector<Logged> got = commands();
  if (GetParam().command) {
    const E expected[] = {
        {WM_COMMAND, E::WPARAM_TOO, GetParam().command, 0, owner_}, {0}};
    EXPECT_TRUE(sequenceIs(got, expected));
  } else {
    const E none[] = {{0}};
    EXPECT_TRUE(sequenceIs(got, none));
  }
  for (const Logged &m : log()) {
    EXPECT_NE(m.message, UINT(WM_KEYDOWN)) << "the keys were the pop-up's";
    EXPECT_NE(m.message, UINT(WM_LBUTTONDOWN)) << "the taps too";
    EXPECT_NE(m.message, UINT(WM_LBUTTONUP)) << "neither half of them";
  }
  // Closed: the bar works as before, and the owner is active again.
  EXPECT_EQ(GetForegroundWindow(), owner_);
  log().clear();
  device::startup::pressKey(VK_F1);
  pump();
  const E left[] = {{WM_COMMAND, E::WPARAM_TOO, CMD_LEFT, 0, owner_}, {0}};
  EXPECT_TRUE(sequenceIs(commands(), left));
}

// The pop-up opens above the bar against the right edge, its last item just
// above the bar.
const PopupCase POPUP_CASES[] = {
    {"EnterChoosesTheFirstItem", {keyEvent(100, VK_RETURN)}, CMD_FIRST},
    {"DownThenEnterChoosesTheSecond",
     {keyEvent(100, VK_DOWN), keyEvent(200, VK_RETURN)},
     CMD_SECOND},
    {"UpWrapsToTheLast",
     {keyEvent(100, VK_UP), keyEvent(200, VK_RETURN)},
     CMD_SECOND},
    {"DownTwiceWrapsToTheFirst",
     {keyEvent(100, VK_DOWN), keyEvent(150, VK_DOWN), keyEvent(200, VK_RETURN)},
     CMD_FIRST},
    {"EscapeClosesWithoutACommand", {keyEvent(100, VK_ESCAPE)}, 0},
    {"TheRightKeyAgainCloses", {keyEvent(100, VK_F2)}, 0},
    {"ATapOnAnItemChoosesIt", {tapEvent(100, 235, 286)}, CMD_SECOND},
    {"ATapElsewhereCloses", {tapEvent(100, 20, 100)}, 0},
    {"ATapOnTheBarCloses", {tapEvent(100, 30, 310)}, 0},
    {"ATapOpensItToo", {keyEvent(100, VK_RETURN)}, CMD_FIRST, true},
};
INSTANTIATE_TEST_SUITE_P(Popup, PopupTest, ::testing::ValuesIn(POPUP_CASES),
                         [](const auto &info) { return info.param.name; });

// The program brought forward while its pop-up is open (a second start
// does this): the pop-up stays in front of it and keeps taking the keys.
TEST_F(MenuBarTest, ThePopupStaysInFrontWhenItsOwnerIsBroughtForward) {
  const int windows = device::startup::counts().windows;
  bool armed = true;
  bool popupOpen = false;
  bool covered = false;
  // The owner's paint is taken by the pop-up's loop, once it runs: the
  // owner is brought forward from there.
  handle([&](HWND, UINT m, WPARAM, LPARAM, LRESULT &) {
    if (m != WM_PAINT || !armed)
      return false;
    armed = false;
    popupOpen = device::startup::counts().windows == windows + 1;
    SetForegroundWindow(
        reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(owner_) | 1));
    // The pop-up's item just above the bar still covers the owner.
    device::user::WindowManager &wm = device::Device::get().windows();
    device::user::Window *w = wm.window(owner_);
    covered = w && !wm.visibleRegion(*w).contains(235, 286);
    return false;
  });
  InvalidateRect(owner_, nullptr, TRUE);
  device::startup::schedule(
      keyEvent(device::startup::elapsed() + 100, VK_DOWN));
  device::startup::schedule(
      keyEvent(device::startup::elapsed() + 200, VK_RETURN));
  device::startup::pressKey(VK_F2);
  pump();
  ASSERT_FALSE(armed) << "the owner was never painted";
  ASSERT_TRUE(popupOpen) << "the owner was painted before the pop-up opened";
  EXPECT_TRUE(covered);
  const E expected[] = {{WM_COMMAND, E::WPARAM_TOO, CMD_SECOND, 0, owner_},
                        {0}};
  EXPECT_TRUE(sequenceIs(commands(), expected));
}

// ---- Other bars and failures

TEST_F(ShellTest, AnEmptyBarTakesTheSoftKeysAndDoesNothing) {
  SHMENUBARINFO info = barInfo(owner_, 0, SHCMBF_EMPTYBAR);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  ASSERT_NE(info.hwndMB, nullptr);
  EXPECT_EQ(windowRect(info.hwndMB), (Rect{0, 294, 240, 320}));
  pump();
  log().clear();
  device::startup::pressKey(VK_F1);
  device::startup::pressKey(VK_F2);
  device::startup::tap(200, 310);
  pump();
  EXPECT_TRUE(log().empty()) << "the bar took them";
  device::startup::pressKey(VK_RETURN);
  pump();
  EXPECT_FALSE(log().empty()) << "other keys still go to the owner";
}

int deviceWindows() {
  return device::Device::get().handles().count(device::Kind::Window);
}

struct FailureCase {
  const char *name;
  void (*spoil)(SHMENUBARINFO &, HWND stale);
};
// Cases print as their names in the test list.
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class MenuBarFailureTest : public ShellTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MenuBarFailureTest, SHCreateMenuBarFails) {
  HWND stale = topLevel(0, L"Stale");
  DestroyWindow(stale);
  SHMENUBARINFO info = barInfo(owner_);
  GetParam().spoil(info, stale);
  int before = deviceWindows();
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(info.hwndMB, nullptr);
  EXPECT_EQ(deviceWindows(), before) << "no bar was made";
  pump();
  log().clear();
  device::startup::pressKey(VK_F1);
  pump();
  const E keyToOwner[] = {{WM_KEYDOWN, E::WPARAM_TOO, VK_F1, 0, owner_},
                          {WM_KEYUP, E::WPARAM_TOO, VK_F1, 0, owner_},
                          {0}};
  EXPECT_TRUE(sequenceIs(log(), keyToOwner)) << "no bar takes the soft key";
}

const FailureCase FAILURE_CASES[] = {
    {"MissingDefinition",
     [](SHMENUBARINFO &i, HWND) { i.nToolBarId = IDR_NO_SUCH_BAR; }},
    {"DefinitionCutShort",
     [](SHMENUBARINFO &i, HWND) { i.nToolBarId = IDR_SHORT_BAR; }},
    {"NoModule", [](SHMENUBARINFO &i, HWND) { i.hInstRes = nullptr; }},
    {"NullParent", [](SHMENUBARINFO &i, HWND) { i.hwndParent = nullptr; }},
    {"StaleParent", [](SHMENUBARINFO &i, HWND stale) { i.hwndParent = stale; }},
    {"RecordTooSmall", [](SHMENUBARINFO &i, HWND) { i.cbSize = 8; }},
};
INSTANTIATE_TEST_SUITE_P(Bad, MenuBarFailureTest,
                         ::testing::ValuesIn(FAILURE_CASES),
                         [](const auto &info) { return info.param.name; });

TEST_F(ShellTest, SHCreateMenuBarRejectsNull) {
  EXPECT_FALSE(SHCreateMenuBar(nullptr));
}

} // namespace
} // namespace user_test
