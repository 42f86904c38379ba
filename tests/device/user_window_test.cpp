// Windows: the messages of their creation, their places and sizes, moving,
// destruction with their children and owned windows, and stale handles.
#include "user_support.h"

#include <string>

namespace user_test {
namespace {

using E = Expected;

// Keeps the order of the log, so a test can check the sequence of one message without spelling out
// the others that came in between.
std::vector<Logged> only(const std::vector<Logged> &log, UINT message) {
  std::vector<Logged> out;
  for (const Logged &m : log)
    if (m.message == message)
      out.push_back(m);
  return out;
}

class WindowTest : public DeviceTest {};

TEST_F(WindowTest, AVisibleTopLevelWindowIsCreatedSizedAndActivated) {
  HWND h = topLevel();
  ASSERT_NE(h, nullptr);
  // The list ends at the entry with message 0. The size is what the taskbar leaves of the screen:
  // 320 - 26 = 294 high and the full 240 wide. The lParam 0 of WM_ACTIVATE says that no window was
  // active before.
  const E expected[] = {{WM_CREATE},
                        {WM_SIZE, E::BOTH, SIZE_RESTORED, MAKELPARAM(240, 294)},
                        {WM_ACTIVATE, E::BOTH, WA_ACTIVE, 0},
                        {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
  EXPECT_EQ(GetForegroundWindow(), h);
  EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowTest, ANewWindowTakesTheActivationFromTheOneBefore) {
  HWND first = topLevel();
  log().clear();
  HWND second = topLevel(WS_VISIBLE, L"Second");
  ASSERT_NE(second, nullptr);
  // The new window is created and sized before the activation moves. Then the old window hears
  // WA_INACTIVE with the new one in lParam, and after it the new one hears WA_ACTIVE with the old
  // one in lParam.
  const E expected[] = {{WM_CREATE, E::MESSAGE, 0, 0, second},
                        {WM_SIZE, E::MESSAGE, 0, 0, second},
                        {WM_ACTIVATE, E::BOTH, WA_INACTIVE, lp(second), first},
                        {WM_ACTIVATE, E::BOTH, WA_ACTIVE, lp(first), second},
                        {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
  EXPECT_EQ(GetForegroundWindow(), second);
}

TEST_F(WindowTest, AnInvisibleWindowIsActivatedOnlyWhenShown) {
  // Style 0 leaves out WS_VISIBLE, so creation stops short of activation and there is still no
  // foreground window afterwards.
  HWND h = topLevel(0);
  ASSERT_NE(h, nullptr);
  const E created[] = {{WM_CREATE}, {WM_SIZE}, {0}};
  EXPECT_TRUE(sequenceIs(log(), created));
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE))
      << "a hidden window is not painted";

  log().clear();
  // ShowWindow returns whether the window was visible before the call, not whether the call
  // worked, so FALSE is the right answer the first time and TRUE the second.
  EXPECT_FALSE(ShowWindow(h, SW_SHOW)) << "it was hidden before";
  const E shown[] = {{WM_ACTIVATE, E::BOTH, WA_ACTIVE, 0}, {0}};
  EXPECT_TRUE(sequenceIs(log(), shown));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(ShowWindow(h, SW_SHOW)) << "it was visible before";
}

// What WM_CREATE's record says about the window being made.
struct Created {
  // A copy of the structure, whose pointers are good only while WM_CREATE is being handled. The
  // two strings are therefore copied apart, and the tests read those instead of lpszName and
  // lpszClass.
  CREATESTRUCTW cs{};
  std::wstring name, className;
};

TEST_F(WindowTest, CreateStructTellsWhatWasAskedFor) {
  Created seen;
  // This handler only looks on: it returns false, so the creation goes on as it would without it.
  // It stays in place for the whole test and overwrites seen at each creation.
  handle([&](HWND, UINT m, WPARAM, LPARAM l, LRESULT &) {
    if (m == WM_CREATE) {
      seen.cs = *reinterpret_cast<const CREATESTRUCTW *>(l);
      seen.name = seen.cs.lpszName ? seen.cs.lpszName : L"";
      seen.className = seen.cs.lpszClass ? seen.cs.lpszClass : L"";
    }
    return false;
  });
  int param = 7;
  HWND parent =
      CreateWindowExW(0, RECORDING_CLASS, L"Parent", WS_VISIBLE, 10, 40, 200,
                      150, nullptr, nullptr, nullptr, &param);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(seen.cs.lpCreateParams, &param);
  EXPECT_EQ(seen.name, L"Parent");
  EXPECT_EQ(seen.className, RECORDING_CLASS);
  EXPECT_EQ(seen.cs.x, 10);
  EXPECT_EQ(seen.cs.y, 40);
  EXPECT_EQ(seen.cs.cx, 200);
  EXPECT_EQ(seen.cs.cy, 150);
  EXPECT_EQ(DWORD(seen.cs.style) & WS_VISIBLE, DWORD(WS_VISIBLE));

  // The child's WM_CREATE runs through the same handler, so from here on seen describes the child
  // and no longer the parent.
  HWND c = child(parent, 5, 6, 30, 20, 12);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(seen.cs.hwndParent, parent);
  // For a child window the menu argument carries its control id, here 12, cast to a handle.
  EXPECT_EQ(seen.cs.hMenu, reinterpret_cast<HMENU>(uintptr_t(12)));
  // A child's place is in its parent's client area.
  EXPECT_EQ(seen.cs.x, 5);
  EXPECT_EQ(seen.cs.y, 6);
  EXPECT_EQ(seen.cs.cx, 30);
  EXPECT_EQ(seen.cs.cy, 20);
}

// ---- Places and sizes

struct WorkAreaCase {
  // Also the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits or underscores, as GoogleTest demands.
  const char *name;
  int width, height;
  // In screen coordinates, as left, top, right and bottom, with the right and bottom edges one
  // past the last pixel.
  Rect workArea;
};
// Cases print as their names in the test list.
void PrintTo(const WorkAreaCase &c, std::ostream *os) { *os << c.name; }

class WorkAreaTest : public DeviceTest,
                     public ::testing::WithParamInterface<WorkAreaCase> {
protected:
  // The screen size comes from the case, so each case runs on a device of its own size. GoogleTest
  // sets the parameter before it constructs the fixture, so GetParam may be used here.
  device::Options options() const override {
    return screenOf(GetParam().width, GetParam().height);
  }
};

TEST_P(WorkAreaTest, DefaultPlaceAndSizeAreTheScreenBelowTheTaskbar) {
  const Rect &area = GetParam().workArea;
  HWND h = topLevel();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(windowRect(h), area);
  // The client area is as large as the window but starts at zero: {0, 26, 320, 240} gives {0, 0,
  // 320, 214}. No border or caption is taken off it.
  Rect client{0, 0, area.right - area.left, area.bottom - area.top};
  EXPECT_EQ(clientRect(h), client);
  // Guards the reads of log()[1] below. Entry 0 is WM_CREATE and WM_SIZE follows it.
  ASSERT_GE(log().size(), 2u);
  EXPECT_EQ(log()[1].message, UINT(WM_SIZE));
  EXPECT_EQ(log()[1].lParam, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetParam().width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), GetParam().height);
}

// The top edge follows the shorter side of the screen, not its width: 26 where that side is 240,
// 52 where it is 480. So 320x240 still has 26, though it is wider than 240x320.
const WorkAreaCase WORK_AREAS[] = {
    {"Qvga240x320", 240, 320, {0, 26, 240, 320}},
    {"Vga480x640", 480, 640, {0, 52, 480, 640}},
    {"Landscape320x240", 320, 240, {0, 26, 320, 240}},
    {"Landscape640x480", 640, 480, {0, 52, 640, 480}},
    {"Square240x240", 240, 240, {0, 26, 240, 240}},
};
INSTANTIATE_TEST_SUITE_P(Screens, WorkAreaTest, ::testing::ValuesIn(WORK_AREAS),
                         [](const auto &info) { return info.param.name; });

TEST_F(WindowTest, AnExplicitPlaceIsKeptAndTheClientStartsAtZero) {
  HWND h = topLevel(WS_POPUP | WS_VISIBLE, L"", 10, 40, 100, 50);
  EXPECT_EQ(windowRect(h), (Rect{10, 40, 110, 90}));
  EXPECT_EQ(clientRect(h), (Rect{0, 0, 100, 50}));
  // A negative width counts as 0, so the right edge falls on the left one: 5 + 0 = 5, and not 5 -
  // 3 = 2.
  HWND empty = topLevel(WS_POPUP, L"", 5, 5, -3, 0);
  EXPECT_EQ(windowRect(empty), (Rect{5, 5, 5, 5})) << "no negative sizes";
}

TEST_F(WindowTest, MoveWindowSendsWmSizeOnlyWhenTheSizeChanges) {
  HWND h = topLevel(WS_POPUP | WS_VISIBLE, L"", 0, 30, 100, 100);
  log().clear();
  EXPECT_TRUE(MoveWindow(h, 20, 50, 100, 100, TRUE));
  EXPECT_EQ(windowRect(h), (Rect{20, 50, 120, 150}));
  // A list with nothing before its end mark expects an empty log: a move that keeps 100 by 100
  // sends the window no message at all.
  const E moved[] = {{0}};
  EXPECT_TRUE(sequenceIs(log(), moved));

  // The place stays and the size changes, so the WM_SIZE expected below can come from nothing but
  // the new size. It carries the client's size, 60 by 40.
  EXPECT_TRUE(MoveWindow(h, 20, 50, 60, 40, TRUE));
  EXPECT_EQ(windowRect(h), (Rect{20, 50, 80, 90}));
  EXPECT_EQ(clientRect(h), (Rect{0, 0, 60, 40}));
  const E resized[] = {{WM_SIZE, E::BOTH, SIZE_RESTORED, MAKELPARAM(60, 40)},
                       {0}};
  EXPECT_TRUE(sequenceIs(log(), resized));
}

TEST_F(WindowTest, MoveWindowRepaintsTheWindowOnlyWhenAsked) {
  HWND h = topLevel(WS_POPUP | WS_VISIBLE, L"", 0, 30, 100, 100);
  // Lets the first paint happen. Without it the window would still be waiting for that paint, and
  // the checks below could not tell what MoveWindow added.
  pump();
  ASSERT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << "painted once";

  // The size changes here too, from 100 to 80, and still nothing is marked for painting, because
  // the last argument is FALSE.
  EXPECT_TRUE(MoveWindow(h, 10, 40, 80, 80, FALSE));
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));

  // The size stays at 80 by 80, so the repaint comes from the TRUE argument alone. It covers the
  // whole client area, not just the part newly uncovered.
  EXPECT_TRUE(MoveWindow(h, 20, 50, 80, 80, TRUE));
  EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));
  EXPECT_EQ(updateRect(h), (Rect{0, 0, 80, 80}));
}

TEST_F(WindowTest, AChildIsPlacedInItsParentAndFollowsIt) {
  HWND parent = topLevel(WS_POPUP | WS_VISIBLE, L"", 20, 40, 150, 150);
  HWND c = child(parent, 10, 20, 30, 40);
  HWND grandchild = child(c, 2, 3, 5, 6);
  ASSERT_NE(grandchild, nullptr);
  // Places add up along the chain of parents: 20 + 10 = 30 across and 40 + 20 = 60 down for the
  // child, then 30 + 2 = 32 and 60 + 3 = 63 for the grandchild.
  EXPECT_EQ(windowRect(c), (Rect{30, 60, 60, 100}));
  EXPECT_EQ(clientRect(c), (Rect{0, 0, 30, 40}));
  EXPECT_EQ(windowRect(grandchild), (Rect{32, 63, 37, 69}));
  EXPECT_EQ(GetParent(c), parent);
  EXPECT_EQ(GetParent(grandchild), c);

  // The parent goes 20 to the left and 10 up. The windows inside keep their places in it, so their
  // screen places shift by the same amount.
  EXPECT_TRUE(MoveWindow(parent, 0, 30, 150, 150, TRUE));
  EXPECT_EQ(windowRect(c), (Rect{10, 50, 40, 90}));
  EXPECT_EQ(windowRect(grandchild), (Rect{12, 53, 17, 59}));

  // A child moves within its parent's client area.
  EXPECT_TRUE(MoveWindow(c, 1, 2, 30, 40, TRUE));
  // The parent is at (0, 30) by now, so place (1, 2) in it is (1, 32) on the screen. The
  // grandchild keeps its offset of (2, 3) and lands on (3, 35).
  EXPECT_EQ(windowRect(c), (Rect{1, 32, 31, 72}));
  EXPECT_EQ(windowRect(grandchild), (Rect{3, 35, 8, 41}));
  EXPECT_EQ(GetForegroundWindow(), parent) << "children take no activation";
}

TEST_F(WindowTest, AChildNeedsAParent) {
  EXPECT_EQ(CreateWindowExW(0, RECORDING_CLASS, L"", WS_CHILD | WS_VISIBLE, 0,
                            0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_VISIBLE, 0, 0, 10, 10,
                            nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // Both calls fail before any window procedure hears of them, and no half-made window stays in
  // the count.
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(device::startup::counts().windows, 0);
}

TEST_F(WindowTest, WmCreateReturningMinusOneFailsTheCreation) {
  // Made before the handler is set, so its own WM_CREATE is not refused. It holds the activation
  // that the failed creation must leave alone.
  HWND first = topLevel();
  HWND refused = nullptr;
  handle([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT &r) {
    if (m == WM_CREATE && h != first) {
      // CreateWindowExW will return null, so this is the one chance to learn the handle of the
      // window being refused.
      refused = h;
      // Returning true makes r the answer to the message. For WM_CREATE, -1 calls the creation
      // off.
      r = -1;
      return true;
    }
    return false;
  });
  log().clear();
  EXPECT_EQ(topLevel(WS_VISIBLE, L"Refused"), nullptr);
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(IsWindow(refused));
  EXPECT_EQ(device::startup::counts().windows, 1);
  std::vector<Logged> got = of(log(), refused);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].message, UINT(WM_CREATE));
  // The loop rules out sizing and activation but leaves open which other messages a refused window
  // gets while it is taken down.
  for (const Logged &m : got) {
    EXPECT_NE(m.message, UINT(WM_SIZE)) << "a refused window is never sized";
    EXPECT_NE(m.message, UINT(WM_ACTIVATE));
  }
  EXPECT_TRUE(of(log(), first).empty()) << "the active window is undisturbed";
  EXPECT_EQ(GetForegroundWindow(), first);
  EXPECT_EQ(FindWindowW(RECORDING_CLASS, L"Refused"), nullptr);
}

// ---- Destruction

TEST_F(WindowTest, DestroyWindowSendsWmDestroyToTheWindowThenItsChildren) {
  HWND parent = topLevel();
  HWND c = child(parent, 0, 0, 50, 50);
  HWND grandchild = child(c, 0, 0, 10, 10);
  log().clear();
  EXPECT_TRUE(DestroyWindow(parent));
  // From the outside in: each window hears WM_DESTROY before the windows inside it do. The log is
  // filtered first, so messages about activation do not disturb the comparison.
  const E expected[] = {{WM_DESTROY, E::MESSAGE, 0, 0, parent},
                        {WM_DESTROY, E::MESSAGE, 0, 0, c},
                        {WM_DESTROY, E::MESSAGE, 0, 0, grandchild},
                        {0}};
  EXPECT_TRUE(sequenceIs(only(log(), WM_DESTROY), expected));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_EQ(device::startup::counts().windows, 0);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_FALSE(DestroyWindow(parent)) << "only once";
}

TEST_F(WindowTest, DestroyingAChildLeavesItsParentAndSiblings) {
  HWND parent = topLevel();
  HWND a = child(parent, 0, 0, 50, 50, 1);
  HWND b = child(parent, 50, 0, 50, 50, 2);
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_TRUE(IsWindow(parent));
  EXPECT_TRUE(IsWindow(b));
  // The destroyed child's id is free again, while its sibling is still found under its own. The 2
  // windows counted below are the parent and b.
  EXPECT_EQ(GetDlgItem(parent, 1), nullptr);
  EXPECT_EQ(GetDlgItem(parent, 2), b);
  EXPECT_EQ(GetForegroundWindow(), parent);
  EXPECT_EQ(device::startup::counts().windows, 2);
}

TEST_F(WindowTest, OwnedWindowsGoWithTheirOwner) {
  HWND owner = topLevel();
  // A popup made with a parent handle is owned by that window, not contained in it: its place is
  // in screen coordinates, it takes the activation, and GetParent returns the owner.
  HWND owned =
      topLevel(WS_POPUP | WS_VISIBLE, L"Owned", 20, 60, 100, 100, owner);
  HWND ownedChild = child(owned, 0, 0, 10, 10);
  // Made without WS_VISIBLE, so it takes no activation from the owned window, and it gets none
  // when the others are gone.
  HWND other = topLevel(0, L"Other");
  ASSERT_NE(ownedChild, nullptr);
  EXPECT_EQ(GetParent(owned), owner);
  EXPECT_EQ(GetForegroundWindow(), owned);
  log().clear();
  EXPECT_TRUE(DestroyWindow(owner));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(ownedChild));
  EXPECT_TRUE(IsWindow(other)) << "an unrelated window stays";
  std::vector<Logged> destroyed = only(log(), WM_DESTROY);
  ASSERT_EQ(destroyed.size(), 3u);
  // The order between owner and owned window is left open. What is checked is that each of the
  // three hears WM_DESTROY exactly once.
  for (HWND h : {owner, owned, ownedChild}) {
    int n = 0;
    for (const Logged &m : destroyed)
      n += m.hwnd == h;
    EXPECT_EQ(n, 1);
  }
  EXPECT_EQ(GetForegroundWindow(), nullptr) << "the other window is hidden";
  EXPECT_EQ(device::startup::counts().windows, 1);
}

TEST_F(WindowTest, DestroyingAnOwnedWindowGivesTheActivationBack) {
  HWND owner = topLevel();
  HWND owned =
      topLevel(WS_POPUP | WS_VISIBLE, L"Owned", 20, 60, 100, 100, owner);
  log().clear();
  EXPECT_TRUE(DestroyWindow(owned));
  // The lParam names the window the activation came from, which is the one being destroyed. The
  // log is cut down to the owner's messages, as the owned window gets its own.
  const E expected[] = {{WM_ACTIVATE, E::BOTH, WA_ACTIVE, lp(owned), owner},
                        {0}};
  EXPECT_TRUE(sequenceIs(of(log(), owner), expected));
  const E destroyed[] = {{WM_DESTROY, E::MESSAGE, 0, 0, owned}, {0}};
  EXPECT_TRUE(sequenceIs(only(log(), WM_DESTROY), destroyed));
  EXPECT_EQ(GetForegroundWindow(), owner);
}

// A class cannot go while any window of it lives, a child as much as a
// top-level window: the window would be left with a freed class.
TEST_F(WindowTest, AClassStaysWhileAnyWindowOfItLives) {
  // A class of the test's own, so that it can be unregistered at the end while the windows made by
  // topLevel and child, which belong to another class, live on.
  constexpr const wchar_t *PART = L"Part";
  WNDCLASSW c{};
  c.lpfnWndProc = recordingProc;
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  c.lpszClassName = PART;
  ASSERT_NE(RegisterClassW(&c), 0);
  HWND main = topLevel();
  HWND middle = child(main, 0, 0, 100, 100, 1);
  HWND owned =
      topLevel(WS_POPUP | WS_VISIBLE, L"Owned", 20, 60, 100, 100, main);
  // One case for each way a window can hang in the tree: on its own, one or two levels down, or
  // below an owned window. A search that stopped at the top level would miss the last three.
  const struct {
    const char *name;
    HWND parent;
    DWORD style;
  } cases[] = {
      {"a top-level window", nullptr, WS_VISIBLE},
      {"a child", main, WS_CHILD | WS_VISIBLE},
      {"a child of a child", middle, WS_CHILD | WS_VISIBLE},
      {"a child of an owned window", owned, WS_CHILD | WS_VISIBLE},
  };
  for (const auto &k : cases) {
    HWND w = CreateWindowExW(0, PART, L"", k.style, 0, 0, 10, 10, k.parent,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr) << k.name;
    // A refused call must leave the class registered, because the next round creates a window of
    // it again.
    EXPECT_FALSE(UnregisterClassW(PART, nullptr)) << k.name;
    // Painted with its class's brush, which is still there.
    InvalidateRect(w, nullptr, TRUE);
    pump();
    EXPECT_TRUE(DestroyWindow(w)) << k.name;
  }
  EXPECT_TRUE(UnregisterClassW(PART, nullptr)) << "no window of it is left";
}

TEST_F(WindowTest, CloseByDefaultDestroysTheWindow) {
  HWND h = topLevel();
  // SendMessageW returns after the message has been handled, so the window is already gone at the
  // next line, with no pumping needed.
  EXPECT_EQ(SendMessageW(h, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, DestroyWindowFromWmDestroyDoesNotRecurse) {
  HWND h = topLevel();
  int destroys = 0;
  // Starts as TRUE so that the FALSE expected below has to come from the nested call.
  BOOL inner = TRUE;
  handle([&](HWND w, UINT m, WPARAM, LPARAM, LRESULT &) {
    if (m == WM_DESTROY) {
      ++destroys;
      // The window is already being destroyed here, so this call has to fail. If it started over,
      // it would send WM_DESTROY again and end up back in this handler.
      inner = DestroyWindow(w);
    }
    return false;
  });
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_EQ(destroys, 1);
  EXPECT_FALSE(inner);
  EXPECT_FALSE(IsWindow(h));
}

// ---- Stale and null handles

struct HandleCase {
  // Becomes the end of the test's name in both suites below, so it must be unique and fit for an
  // identifier.
  const char *name;
  // Makes the call with the handle; true when it reported failure.
  bool (*fails)(HWND);
  // Set for PostMessageW, GetDC and MessageBoxW. It keeps a case out of the null handle tests, but
  // the stale handle test runs it all the same.
  bool nullIsValid; // null means something else here (the screen...)
};
// Cases print as their names in the test list.
void PrintTo(const HandleCase &c, std::ostream *os) { *os << c.name; }

// The lambdas capture nothing, which is what lets them turn into the plain function pointers of
// the table. Each one folds a call's own way of failing, be it FALSE, null or 0, into a single
// true.
const HandleCase HANDLE_CASES[] = {
    {"IsWindow", [](HWND h) { return !IsWindow(h); }, false},
    {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }, false},
    {"GetWindowRect",
     [](HWND h) {
       // Filled with known numbers, so that a failing call that still writes to the rectangle
       // shows up as a changed left or bottom.
       RECT r{1, 2, 3, 4};
       return !GetWindowRect(h, &r) && r.left == 1 && r.bottom == 4;
     },
     false},
    {"GetClientRect",
     [](HWND h) {
       RECT r{1, 2, 3, 4};
       return !GetClientRect(h, &r) && r.left == 1 && r.bottom == 4;
     },
     false},
    {"MoveWindow", [](HWND h) { return !MoveWindow(h, 0, 0, 5, 5, TRUE); },
     false},
    {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }, false},
    {"UpdateWindow", [](HWND h) { return !UpdateWindow(h); }, false},
    {"EnableWindow",
     [](HWND h) { return !EnableWindow(h, TRUE) && !IsWindowEnabled(h); },
     false},
    {"IsWindowVisible", [](HWND h) { return !IsWindowVisible(h); }, false},
    {"SetForegroundWindow", [](HWND h) { return !SetForegroundWindow(h); },
     false},
    {"GetParent", [](HWND h) { return GetParent(h) == nullptr; }, false},
    {"GetDlgItem", [](HWND h) { return GetDlgItem(h, 5) == nullptr; }, false},
    {"GetDlgCtrlID", [](HWND h) { return GetDlgCtrlID(h) == 0; }, false},
    {"SetWindowTextW", [](HWND h) { return !SetWindowTextW(h, L"x"); }, false},
    {"GetWindowTextW",
     [](HWND h) {
       WCHAR b[8] = L"keep";
       return GetWindowTextW(h, b, 8) == 0;
     },
     false},
    {"SendMessageW",
     [](HWND h) { return SendMessageW(h, WM_SETTEXT, 0, lp(L"x")) == 0; },
     false},
    {"PostMessageW", [](HWND h) { return !PostMessageW(h, WM_USER, 1, 2); },
     true},
    {"DefWindowProcW",
     [](HWND h) { return DefWindowProcW(h, WM_SETTEXT, 0, lp(L"x")) == 0; },
     false},
    {"InvalidateRect", [](HWND h) { return !InvalidateRect(h, nullptr, TRUE); },
     false},
    {"ValidateRect", [](HWND h) { return !ValidateRect(h, nullptr); }, false},
    {"GetUpdateRect",
     [](HWND h) {
       RECT r;
       return !GetUpdateRect(h, &r, FALSE);
     },
     false},
    {"BeginPaintEndPaint",
     [](HWND h) {
       PAINTSTRUCT ps{};
       // EndPaint is reached only once BeginPaint has failed, and it then has to fail as well for
       // the same handle.
       return BeginPaint(h, &ps) == nullptr && !EndPaint(h, &ps);
     },
     false},
    {"GetDC", [](HWND h) { return GetDC(h) == nullptr; }, true},
    {"MessageBoxW",
     [](HWND h) { return MessageBoxW(h, L"t", L"c", MB_OK) == 0; }, true},
};

class HandleTest : public DeviceTest,
                   public ::testing::WithParamInterface<HandleCase> {};

TEST_P(HandleTest, AStaleHandleFailsAndTouchesNothing) {
  HWND h = topLevel();
  // Goes down with its parent, which gives a second kind of stale handle: one that was not itself
  // passed to DestroyWindow.
  HWND c = child(h, 0, 0, 10, 10, 5);
  ASSERT_TRUE(DestroyWindow(h));
  ASSERT_FALSE(IsWindow(c));
  // A window made after, which might take the freed slot, must not answer
  // for the old handle.
  HWND next = topLevel(WS_VISIBLE, L"Next");
  ASSERT_NE(next, h);
  // Cleared after the new window is made, so that whatever is logged for it from here on comes
  // from the calls under test.
  log().clear();
  // The counts are taken with the new window alive. A call that fails must not leave a window or a
  // device context behind.
  device::startup::Counts before = device::startup::counts();
  EXPECT_TRUE(GetParam().fails(h));
  EXPECT_TRUE(GetParam().fails(c));
  EXPECT_TRUE(of(log(), next).empty()) << "the new window got nothing";
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, h, 0, 0, PM_NOREMOVE));
  device::startup::Counts after = device::startup::counts();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.deviceContexts, before.deviceContexts);
  EXPECT_EQ(GetForegroundWindow(), next);
}

INSTANTIATE_TEST_SUITE_P(Calls, HandleTest, ::testing::ValuesIn(HANDLE_CASES),
                         [](const auto &info) { return info.param.name; });

// A suite of its own, so that it can be given the shorter list of cases. The stale handle test
// belongs to HandleTest and is not run again here.
class NullHandleTest : public HandleTest {};

TEST_P(NullHandleTest, ANullHandleFails) {
  // Some window has to exist, so that a call that wrongly took null for the active window would
  // leave a trace in the log.
  topLevel();
  log().clear();
  EXPECT_TRUE(GetParam().fails(nullptr));
  EXPECT_TRUE(log().empty());
}

// Filters the one table, so a new call added there gets both tests unless it is marked as taking
// null.
std::vector<HandleCase> nullCases() {
  std::vector<HandleCase> out;
  for (const HandleCase &c : HANDLE_CASES)
    if (!c.nullIsValid) // elsewhere null means the screen or no owner
      out.push_back(c);
  return out;
}
INSTANTIATE_TEST_SUITE_P(Calls, NullHandleTest,
                         ::testing::ValuesIn(nullCases()),
                         [](const auto &info) { return info.param.name; });

TEST_F(WindowTest, NoHandleIsGivenOutTwice) {
  std::vector<HWND> seen;
  for (int i = 0; i < 50; ++i) {
    HWND h = topLevel(0);
    ASSERT_NE(h, nullptr);
    // Destroying the window in each round frees its place for the next one, and still the new
    // handle has to differ from all earlier ones: 1225 comparisons over 50 rounds.
    for (HWND old : seen)
      ASSERT_NE(h, old) << "round " << i;
    seen.push_back(h);
    ASSERT_TRUE(DestroyWindow(h));
  }
}

} // namespace
} // namespace user_test
