// The message queue: order, filters, WM_QUIT, posting against sending,
// WM_PAINT as the queue makes it, and keys as the keyboard sends them.
#include "user_support.h"

namespace user_test {
namespace {

using E = Expected;

// Tests look at messages in one of two places: drain() takes them from the queue without running a
// procedure, while log() holds only what recordingProc received through a send, a dispatch or
// pump(). A message that is drained therefore never shows up in the log.
class MessageTest : public DeviceTest {
protected:
  // The base SetUp has to run first: it starts the device and registers the recording class that
  // topLevel() creates its window from.
  void SetUp() override {
    DeviceTest::SetUp();
    // A window that paints nothing and has been painted, so that only
    // what a test posts is in the queue.
    main_ = topLevel();
    pump();
    // Creating and painting the window went through recordingProc, so the log is emptied to let a
    // test compare it from the first entry.
    log().clear();
  }
  // The messages the queue gives, taken without dispatching.
  static std::vector<Logged> drain(HWND filter = nullptr, UINT min = 0,
                                   UINT max = 0) {
    std::vector<Logged> out;
    MSG msg;
    // The cap matters because PM_REMOVE does not take WM_PAINT away from a window that is still
    // invalid, so an undispatched paint would keep the loop going. PeekMessageW also returns TRUE
    // for WM_QUIT, which is collected like the rest.
    while (out.size() < 100 && PeekMessageW(&msg, filter, min, max, PM_REMOVE))
      out.push_back(Logged{msg.hwnd, msg.message, msg.wParam, msg.lParam});
    return out;
  }
  HWND main_ = nullptr;
};

TEST_F(MessageTest, PostedMessagesComeBackInOrder) {
  // Both parameters follow from the index, so a lost or swapped message shows: i = 3 posts
  // WM_USER+3 with wParam 3 and lParam 30.
  for (UINT i = 0; i < 5; ++i)
    ASSERT_TRUE(PostMessageW(main_, WM_USER + i, i, LPARAM(10 * i)));
  ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 9, 9, 90)) << "to the thread";
  const E expected[] = {{WM_USER + 0, E::BOTH, 0, 0, main_},
                        {WM_USER + 1, E::BOTH, 1, 10, main_},
                        {WM_USER + 2, E::BOTH, 2, 20, main_},
                        {WM_USER + 3, E::BOTH, 3, 30, main_},
                        {WM_USER + 4, E::BOTH, 4, 40, main_},
                        {WM_USER + 9, E::BOTH, 9, 90},
                        {0}};
  EXPECT_TRUE(sequenceIs(drain(), expected));
  EXPECT_TRUE(log().empty()) << "taking a message does not dispatch it";
}

TEST_F(MessageTest, AWindowFilterTakesTheWindowAndItsChildren) {
  HWND c = child(main_, 0, 0, 10, 10);
  HWND grandchild = child(c, 0, 0, 5, 5);
  HWND other = topLevel(0, L"Other");
  // The two visible children may have paints pending; these go now, so that the drains below see
  // only posted messages.
  pump();
  PostMessageW(other, WM_USER + 1, 0, 0);
  PostMessageW(grandchild, WM_USER + 2, 0, 0);
  PostMessageW(nullptr, WM_USER + 3, 0, 0);
  PostMessageW(main_, WM_USER + 4, 0, 0);
  PostMessageW(c, WM_USER + 5, 0, 0);

  // Posted in the order 1 to 5, the filter picks 2, 4 and 5: posting order holds, whatever the
  // depth of the window. Message 1 belongs to another top-level window and 3 to no window.
  const E ofMain[] = {{WM_USER + 2, E::MESSAGE, 0, 0, grandchild},
                      {WM_USER + 4, E::MESSAGE, 0, 0, main_},
                      {WM_USER + 5, E::MESSAGE, 0, 0, c},
                      {0}};
  EXPECT_TRUE(sequenceIs(drain(main_), ofMain));
  // The unfiltered drain shows that the messages passed over stayed in the queue, still in order.
  const E rest[] = {{WM_USER + 1, E::MESSAGE, 0, 0, other}, {WM_USER + 3}, {0}};
  EXPECT_TRUE(sequenceIs(drain(), rest));
}

TEST_F(MessageTest, AThreadFilterTakesOnlyThreadMessages) {
  PostMessageW(main_, WM_USER + 1, 0, 0);
  PostMessageW(nullptr, WM_USER + 2, 0, 0);
  const E threadOnly[] = {{WM_USER + 2}, {0}};
  // PeekMessageW takes the handle value -1 to mean messages posted with a null window, whereas a
  // null filter means no filtering by window.
  EXPECT_TRUE(
      sequenceIs(drain(reinterpret_cast<HWND>(intptr_t(-1))), threadOnly));
  const E rest[] = {{WM_USER + 1}, {0}};
  EXPECT_TRUE(sequenceIs(drain(), rest));
}

TEST_F(MessageTest, ARangeFilterTakesOnlyMessagesInTheRangeInclusive) {
  for (UINT m :
       {WM_USER + 1u, WM_USER + 5u, WM_USER + 2u, WM_USER + 9u, WM_USER + 3u})
    PostMessageW(main_, m, 0, 0);
  // Posted as 1, 5, 2, 9, 3; the range 2 to 3 takes both its ends and leaves 1, 5, 9 in their
  // order.
  const E inRange[] = {{WM_USER + 2}, {WM_USER + 3}, {0}};
  EXPECT_TRUE(sequenceIs(drain(nullptr, WM_USER + 2, WM_USER + 3), inRange));
  const E rest[] = {{WM_USER + 1}, {WM_USER + 5}, {WM_USER + 9}, {0}};
  EXPECT_TRUE(sequenceIs(drain(), rest));
}

TEST_F(MessageTest, PmNoRemoveLeavesTheMessage) {
  PostMessageW(main_, WM_USER + 1, 11, 0);
  PostMessageW(main_, WM_USER + 2, 22, 0);
  MSG msg{};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_EQ(msg.wParam, WPARAM(11));
  }
  // A filtered peek reaches past the first message to the second, and the drain below shows that
  // neither was removed or moved.
  ASSERT_TRUE(
      PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 2));
  const E both[] = {{WM_USER + 1}, {WM_USER + 2}, {0}};
  EXPECT_TRUE(sequenceIs(drain(), both));
}

TEST_F(MessageTest, WmQuitComesAfterThePostedMessages) {
  // Quit is requested first yet expected last: it is held back until no posted message is left.
  // Its wParam is the exit code given here.
  PostQuitMessage(3);
  PostMessageW(main_, WM_USER + 1, 0, 0);
  PostMessageW(nullptr, WM_USER + 2, 0, 0);
  const E expected[] = {
      {WM_USER + 1}, {WM_USER + 2}, {WM_QUIT, E::WPARAM_TOO, 3}, {0}};
  EXPECT_TRUE(sequenceIs(drain(), expected));
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      << "WM_QUIT comes once";
}

TEST_F(MessageTest, WmQuitPassesAnyRangeFilterButWaitsForWhatPasses) {
  PostMessageW(main_, WM_USER + 1, 0, 0);
  PostQuitMessage(4);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
  // WM_QUIT lies outside this range and comes all the same, now that the one posted message has
  // been taken.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, WPARAM(4));
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 6, PM_REMOVE))
      << "PM_NOREMOVE left it";
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, GetMessageReturnsZeroOnWmQuit) {
  PostMessageW(main_, WM_USER + 1, 0, 0);
  PostQuitMessage(7);
  MSG msg{};
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
  EXPECT_EQ(msg.hwnd, main_);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, WPARAM(7));
}

TEST_F(MessageTest, GetMessageWaitsForScheduledInput) {
  device::startup::schedule(
      keyEvent(device::startup::elapsed() + 250, VK_RETURN));
  uint32_t before = device::startup::elapsed();
  MSG msg{};
  // The queue is empty at this point, so the call can return only when the scheduled key falls
  // due, 250 on from the time of scheduling.
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, WPARAM(VK_RETURN));
  EXPECT_EQ(msg.hwnd, main_);
  EXPECT_GE(device::startup::elapsed(), before + 250) << "time went to the key";
}

TEST_F(MessageTest, SendRunsTheProcedureAtOncePostReturnsAtOnce) {
  // Returning true makes recordingProc answer with r, here w * 2 + 1: 20 gives 41 when sent and 30
  // gives 61 when dispatched. Other messages return false and go on to DefWindowProcW.
  handle([](HWND, UINT m, WPARAM w, LPARAM, LRESULT &r) {
    if (m == WM_USER + 1) {
      r = LRESULT(w * 2 + 1);
      return true;
    }
    return false;
  });
  EXPECT_EQ(SendMessageW(main_, WM_USER + 1, 20, 0), 41);
  const E sent[] = {{WM_USER + 1, E::WPARAM_TOO, 20, 0, main_}, {0}};
  EXPECT_TRUE(sequenceIs(log(), sent));
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
      << "a sent message never goes through the queue";

  log().clear();
  EXPECT_TRUE(PostMessageW(main_, WM_USER + 1, 30, 0));
  EXPECT_TRUE(log().empty()) << "posting does not call the procedure";
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageW(&msg), 61) << "dispatch returns the result";
  const E posted[] = {{WM_USER + 1, E::WPARAM_TOO, 30, 0, main_}, {0}};
  EXPECT_TRUE(sequenceIs(log(), posted));
}

TEST_F(MessageTest, MessagesOfADestroyedWindowAreDropped) {
  HWND other = topLevel(0, L"Other");
  PostMessageW(other, WM_USER + 1, 0, 0);
  PostMessageW(main_, WM_USER + 2, 0, 0);
  // The messages sent during destruction go to the log, not the queue, so the drain below sees
  // only what was posted.
  DestroyWindow(other);
  const E left[] = {{WM_USER + 2, E::MESSAGE, 0, 0, main_}, {0}};
  EXPECT_TRUE(sequenceIs(drain(), left));
}

// ---- WM_PAINT

TEST_F(MessageTest, WmPaintIsMadeForAnInvalidWindowAfterThePostedMessages) {
  EXPECT_TRUE(InvalidateRect(main_, nullptr, FALSE));
  PostMessageW(main_, WM_USER + 1, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_PAINT));
  EXPECT_EQ(msg.hwnd, main_);
  // Taking WM_PAINT does not validate: it comes again until painted.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_PAINT));
  DispatchMessageW(&msg); // DefWindowProcW: BeginPaint and EndPaint
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(GetUpdateRect(main_, nullptr, FALSE));
}

TEST_F(MessageTest, BeginPaintValidatesAndGivesTheUpdateRectangle) {
  RECT part{10, 20, 30, 40};
  InvalidateRect(main_, &part, TRUE);
  EXPECT_EQ(updateRect(main_), (Rect{10, 20, 30, 40}));
  PAINTSTRUCT ps{};
  Rect painted{};
  BOOL erased = FALSE;
  // The lambda writes to this test's locals by reference and stays installed after the body ends;
  // TearDown clears it before stopping the device, whose windows still receive messages then.
  handle([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT &r) {
    if (m != WM_PAINT)
      return false;
    HDC dc = BeginPaint(h, &ps);
    EXPECT_NE(dc, nullptr);
    painted = rectOf(ps.rcPaint);
    erased = ps.fErase;
    EndPaint(h, &ps);
    r = 0;
    return true;
  });
  pump();
  EXPECT_EQ(painted, (Rect{10, 20, 30, 40}));
  EXPECT_FALSE(erased) << "the class brush erased it: nothing left to erase";
  // The erase is logged second because BeginPaint sends it from inside the WM_PAINT handler, and
  // recordingProc logs a message on entry.
  const E expected[] = {{WM_PAINT}, {WM_ERASEBKGND}, {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
}

TEST_F(MessageTest, AWindowThatDoesNotValidateIsPaintedAgain) {
  handle([](HWND, UINT m, WPARAM, LPARAM, LRESULT &r) {
    r = 0;
    return m == WM_PAINT; // answered without BeginPaint
  });
  InvalidateRect(main_, nullptr, FALSE);
  // Each round takes the same unanswered paint again, so pump() stops only at its limit of 50.
  // Once ValidateRect has emptied the update region, nothing is left to take.
  EXPECT_EQ(pump(50), 50);
  ValidateRect(main_, nullptr);
  EXPECT_EQ(pump(50), 0);
}

TEST_F(MessageTest, UpdateWindowPaintsAtOnceWhenInvalid) {
  EXPECT_TRUE(UpdateWindow(main_));
  EXPECT_TRUE(log().empty()) << "nothing to paint";
  InvalidateRect(main_, nullptr, TRUE);
  // There is no pump() here: UpdateWindow calls the procedure directly with WM_PAINT, so the log
  // is filled by the time it returns.
  EXPECT_TRUE(UpdateWindow(main_));
  const E expected[] = {{WM_PAINT}, {WM_ERASEBKGND}, {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
  EXPECT_FALSE(GetUpdateRect(main_, nullptr, FALSE));
}

// ---- Keys

constexpr LPARAM REPEAT_ONE = 1;
// In a key message's lParam the low 16 bits count repeats, bits 16 to 23 hold the scan code, and
// these flags sit above them.
constexpr LPARAM EXTENDED = LPARAM(1) << 24;
constexpr LPARAM WAS_DOWN = LPARAM(1) << 30;
constexpr LPARAM GOING_UP = LPARAM(1) << 31;

struct KeyCase {
  const char *name;
  UINT vk;
  UINT scan; // the keyboard's scan code
  bool extended;
};
// Cases print as their names in the test list.
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class KeyTest : public MessageTest,
                public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, KeysArriveWithTheKeyboardsBits) {
  const KeyCase &k = GetParam();
  // For Left this is 1 | 0x4B << 16 | 1 << 24 = 0x014B0001; the repeat adds bit 30, giving
  // 0x414B0001, and the release adds bit 31 too, giving 0xC14B0001.
  LPARAM bits = REPEAT_ONE | LPARAM(k.scan) << 16 | (k.extended ? EXTENDED : 0);
  device::startup::keyDown(k.vk);
  device::startup::keyDown(k.vk); // held: the keyboard repeats it
  device::startup::keyUp(k.vk);
  const E expected[] = {{WM_KEYDOWN, E::BOTH, k.vk, bits, main_},
                        {WM_KEYDOWN, E::BOTH, k.vk, bits | WAS_DOWN, main_},
                        {WM_KEYUP, E::BOTH, k.vk,
                         LPARAM(DWORD(bits | WAS_DOWN | GOING_UP)), main_},
                        {0}};
  // drain() does not call TranslateMessage, so Return yields no WM_CHAR here.
  EXPECT_TRUE(sequenceIs(drain(), expected));
}

const KeyCase KEY_CASES[] = {
    {"Left", VK_LEFT, 0x4B, true},      {"Up", VK_UP, 0x48, true},
    {"Right", VK_RIGHT, 0x4D, true},    {"Down", VK_DOWN, 0x50, true},
    {"Return", VK_RETURN, 0x1C, false}, {"Escape", VK_ESCAPE, 0x01, false},
    {"F1", VK_F1, 0x3B, false},         {"F2", VK_F2, 0x3C, false},
};
// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, ::testing::ValuesIn(KEY_CASES),
                         [](const auto &info) { return info.param.name; });

TEST_F(MessageTest, KeysGoToTheActiveWindow) {
  HWND other = topLevel(WS_VISIBLE, L"Other");
  pump();
  log().clear();
  device::startup::pressKey(VK_DOWN);
  pump();
  const E toOther[] = {{WM_KEYDOWN, E::WPARAM_TOO, VK_DOWN, 0, other},
                       {WM_KEYUP, E::WPARAM_TOO, VK_DOWN, 0, other},
                       {0}};
  EXPECT_TRUE(sequenceIs(log(), toOther));

  // A disabled window takes no keys.
  EnableWindow(other, FALSE);
  // EnableWindow itself sends messages to the window, which must not count as keys.
  log().clear();
  device::startup::pressKey(VK_DOWN);
  // Zero means the key was not redirected to main_ either.
  EXPECT_EQ(pump(), 0);
  EXPECT_TRUE(log().empty());
}

TEST_F(MessageTest, TranslateMessageAddsWmCharForEnterRightAfterTheKey) {
  device::startup::pressKey(VK_RETURN);
  device::startup::pressKey(VK_LEFT);
  // Both keys are queued before pump() translates the first, so WM_CHAR has to overtake the
  // waiting WM_KEYUP to arrive second.
  pump();
  const E expected[] = {{WM_KEYDOWN, E::WPARAM_TOO, VK_RETURN},
                        {WM_CHAR, E::WPARAM_TOO, L'\r'},
                        {WM_KEYUP, E::WPARAM_TOO, VK_RETURN},
                        {WM_KEYDOWN, E::WPARAM_TOO, VK_LEFT},
                        {WM_KEYUP, E::WPARAM_TOO, VK_LEFT},
                        {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
  // Stops the test here if the log is short, since the next line indexes into it.
  ASSERT_EQ(log().size(), 5u);
  EXPECT_EQ(log()[1].lParam, log()[0].lParam) << "WM_CHAR keeps the key's bits";
}

TEST_F(MessageTest, TranslateMessageReportsWhetherItAddedACharacter) {
  MSG key{main_, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG arrow{main_, WM_KEYDOWN, VK_UP, 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&arrow));
  MSG up{main_, WM_KEYUP, VK_RETURN, 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&up));
  EXPECT_FALSE(TranslateMessage(nullptr));
  // Of the four calls only the Return key-down queued anything. The lParam is not compared.
  const E expected[] = {{WM_CHAR, E::WPARAM_TOO, L'\r', 0, main_}, {0}};
  EXPECT_TRUE(sequenceIs(drain(), expected));
}

} // namespace
} // namespace user_test
