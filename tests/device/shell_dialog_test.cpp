// The shell's dialog set-up (SHInitDialog: full-screen sizes, an empty
// soft-key bar, the "ok" button) and its activation bookkeeping.
#include "shell_support.h"

namespace user_test {
namespace {

using E = Expected;

TemplateBuilder smallDialog() {
  TemplateBuilder t(WS_POPUP | WS_CAPTION, 0, 4, 4, 60, 40, L"Small", 9,
                    L"Tahoma");
  t.item(WS_CHILD | WS_VISIBLE, 4, 4, 40, 8, 101, STATIC_CLASS, L"Text");
  return t;
}

// ---- Sizes

struct SizeCase {
  const char *name;
  int width, height;
  DWORD flags;
  Rect expected; // {0,0,0,0}: the template's own size, as made
};
// Cases print as their names in the test list.
void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class InitDialogSizeTest : public ShellTest,
                           public ::testing::WithParamInterface<SizeCase> {
protected:
  device::Options options() const override {
    return screenOf(GetParam().width, GetParam().height);
  }
};

TEST_P(InitDialogSizeTest, SizesTheDialog) {
  Rect made{}, sized{};
  Rect client{};
  onDialog([&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m != WM_INITDIALOG)
      return FALSE;
    made = windowRect(h);
    SHINITDLGINFO info{SHIDIM_FLAGS, h, GetParam().flags};
    EXPECT_TRUE(SHInitDialog(&info));
    sized = windowRect(h);
    client = clientRect(h);
    EndDialog(h, 1);
    return TRUE;
  });
  ASSERT_EQ(run(smallDialog()), 1);
  Rect want = GetParam().expected;
  if (want == Rect{0, 0, 0, 0})
    want = made;
  EXPECT_EQ(sized, want);
  EXPECT_EQ(client,
            (Rect{0, 0, want.right - want.left, want.bottom - want.top}));
}

const SizeCase SIZE_CASES[] = {
    {"FullScreenQvga", 240, 320, SHIDIF_SIZEDLGFULLSCREEN, {0, 26, 240, 294}},
    {"FullScreenVga", 480, 640, SHIDIF_SIZEDLGFULLSCREEN, {0, 52, 480, 588}},
    {"FullScreenWithTheGamesFlags",
     240,
     320,
     SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN |
         SHIDIF_EMPTYMENU,
     {0, 26, 240, 294}},
    {"FullScreenNoMenuBar",
     240,
     320,
     SHIDIF_FULLSCREENNOMENUBAR,
     {0, 26, 240, 320}},
    {"NoSizeFlagKeepsTheSize", 240, 320, SHIDIF_DONEBUTTON, {0, 0, 0, 0}},
};
INSTANTIATE_TEST_SUITE_P(Flags, InitDialogSizeTest,
                         ::testing::ValuesIn(SIZE_CASES),
                         [](const auto &info) { return info.param.name; });

TEST_F(ShellTest, SizeDlgTakesTheScreensWidth) {
  Rect made{}, sized{};
  onDialog([&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m != WM_INITDIALOG)
      return FALSE;
    made = windowRect(h);
    SHINITDLGINFO info{SHIDIM_FLAGS, h, SHIDIF_SIZEDLG};
    SHInitDialog(&info);
    sized = windowRect(h);
    EndDialog(h, 1);
    return TRUE;
  });
  ASSERT_EQ(run(smallDialog()), 1);
  EXPECT_EQ(sized.left, 0);
  EXPECT_EQ(sized.right, 240);
  EXPECT_EQ(sized.top, made.top);
  EXPECT_EQ(sized.bottom, made.bottom) << "short enough to keep its height";
}

// ---- The empty bar and the done button

// Runs a full-screen dialog with the flags; `meanwhile` runs inside the
// dialog's loop once everything has been painted, and the dialog ends with
// whatever command comes (an Escape is scheduled after `meanwhile`).
class InitDialogTest : public ShellTest {
protected:
  INT_PTR runWith(DWORD flags, const std::function<void(HWND)> &meanwhile) {
    onDialog([=, this](HWND h, UINT m, WPARAM w, LPARAM) {
      if (m == WM_INITDIALOG) {
        SHINITDLGINFO info{SHIDIM_FLAGS, h, flags | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&info);
        // A key the dialog ignores, after the loop has painted everything.
        device::startup::schedule(keyEvent(soon(), VK_DOWN));
        return TRUE;
      }
      if (m == WM_KEYDOWN && w == VK_DOWN) {
        meanwhile(h);
        device::startup::schedule(keyEvent(soon(), VK_ESCAPE));
        return TRUE;
      }
      if (m == WM_COMMAND) {
        EndDialog(h, INT_PTR(LOWORD(w)));
        return TRUE;
      }
      return FALSE;
    });
    return run(smallDialog());
  }
};

TEST_F(InitDialogTest, EmptyMenuGivesTheDialogAnEmptyBar) {
  // The owner's white shows below a full-screen dialog without a bar.
  int whiteWithout = -1, whiteWith = -1;
  int withoutKeys = 0, withKeys = 0;
  for (bool bar : {false, true}) {
    log().clear();
    EXPECT_EQ(runWith(bar ? SHIDIF_EMPTYMENU : 0,
                      [&](HWND) {
                        (bar ? whiteWith : whiteWithout) =
                            countPixels({0, 294, 240, 320}, WHITE);
                        device::startup::pressKey(VK_F1);
                      }),
              IDCANCEL);
    // The soft key reaches the dialog only when no bar takes it.
    for (const Logged &m : dialogMessages({WM_KEYDOWN}))
      (bar ? withKeys : withoutKeys) += m.wParam == VK_F1;
  }
  EXPECT_EQ(whiteWithout, 240 * 26);
  EXPECT_LT(whiteWith, 240 * 26 / 4) << "the bar covers the owner";
  EXPECT_EQ(withoutKeys, 1);
  EXPECT_EQ(withKeys, 0);
}

TEST_F(InitDialogTest, TheOwnersBarShowsAgainAfterTheDialog) {
  SHMENUBARINFO info = barInfo(owner_);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  pump();
  int labels = countPixels({0, 294, 240, 320}, WHITE);
  ASSERT_GT(labels, 0);
  int duringDialog = -1;
  EXPECT_EQ(runWith(SHIDIF_EMPTYMENU,
                    [&](HWND) {
                      duringDialog = countPixels({0, 294, 240, 320}, WHITE);
                    }),
            IDCANCEL);
  EXPECT_EQ(duringDialog, 0) << "the dialog's empty bar is in front";
  pump();
  EXPECT_EQ(countPixels({0, 294, 240, 320}, WHITE), labels);
  // And it works again.
  log().clear();
  device::startup::pressKey(VK_F1);
  pump();
  const E expected[] = {{WM_COMMAND, E::WPARAM_TOO, CMD_LEFT, 0, owner_}, {0}};
  EXPECT_TRUE(sequenceIs(log(), expected));
}

TEST_F(InitDialogTest, DoneButtonShowsOkOnTheTaskbarAndSendsIdOk) {
  int okPixels = -1;
  INT_PTR result = runWith(SHIDIF_DONEBUTTON, [&](HWND) {
    okPixels = countPixels({205, 0, 240, 26}, WHITE);
    device::startup::tap(235, 13);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_GT(okPixels, 0);

  // Without the flag there is nothing there, and the tap does nothing. (The
  // Escape meant for the first dialog goes by first.)
  Sleep(500);
  pump();
  okPixels = -1;
  result = runWith(0, [&](HWND) {
    okPixels = countPixels({205, 0, 240, 26}, WHITE);
    device::startup::tap(235, 13);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(okPixels, 0);
}

TEST_F(ShellTest, SHInitDialogRejectsNullAndStaleDialogs) {
  EXPECT_FALSE(SHInitDialog(nullptr));
  HWND stale = topLevel(0, L"Stale");
  DestroyWindow(stale);
  SHINITDLGINFO info{SHIDIM_FLAGS, stale, SHIDIF_SIZEDLGFULLSCREEN};
  EXPECT_FALSE(SHInitDialog(&info));
  info.hDlg = nullptr;
  EXPECT_FALSE(SHInitDialog(&info));
}

// ---- Activation bookkeeping

TEST_F(ShellTest, SHHandleWMActivateAcceptsTheRecordAndRejectsNull) {
  SHACTIVATEINFO record{};
  record.cbSize = sizeof record;
  EXPECT_TRUE(SHHandleWMActivate(owner_, WA_ACTIVE, 0, &record, 0));
  EXPECT_TRUE(SHHandleWMActivate(owner_, WA_INACTIVE, 0, &record, 0));
  EXPECT_TRUE(SHHandleWMActivate(owner_, WA_CLICKACTIVE, 0, &record, 0));
  EXPECT_EQ(record.cbSize, sizeof record) << "the record stays whole";
  EXPECT_FALSE(SHHandleWMActivate(owner_, WA_ACTIVE, 0, nullptr, 0));
  HWND stale = topLevel(0, L"Stale");
  DestroyWindow(stale);
  EXPECT_FALSE(SHHandleWMActivate(stale, WA_ACTIVE, 0, &record, 0));
  EXPECT_FALSE(SHHandleWMActivate(nullptr, WA_ACTIVE, 0, &record, 0));
}

TEST_F(ShellTest, SHHandleWMSettingChangeAcceptsTheRecordAndRejectsNull) {
  SHACTIVATEINFO record{};
  record.cbSize = sizeof record;
  EXPECT_TRUE(SHHandleWMSettingChange(owner_, 0, 0, &record));
  EXPECT_FALSE(SHHandleWMSettingChange(owner_, 0, 0, nullptr));
  HWND stale = topLevel(0, L"Stale");
  DestroyWindow(stale);
  EXPECT_FALSE(SHHandleWMSettingChange(stale, 0, 0, &record));
}

TEST_F(ShellTest, TheRecordIsAcceptedFromInsideWmActivate) {
  // The game's own pattern: the record is zeroed with its size set, and
  // passed on with every WM_ACTIVATE, the first one while the window is
  // being made.
  SHACTIVATEINFO record{};
  record.cbSize = sizeof record;
  int calls = 0, accepted = 0;
  handle([&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT &r) {
    if (m != WM_ACTIVATE)
      return false;
    ++calls;
    accepted += SHHandleWMActivate(h, w, l, &record, 0);
    r = 0;
    return true;
  });
  HWND main = topLevel(WS_VISIBLE, L"Game");
  topLevel(WS_VISIBLE, L"Other");
  SetForegroundWindow(main);
  EXPECT_EQ(calls, 6) << "the fixture's window lost it first";
  EXPECT_EQ(accepted, calls);
}

} // namespace
} // namespace user_test
