// DialogBoxIndirectParamW: a dialog made from a template built here, run
// modally over its owner: WM_INITDIALOG, the keys and the default handling
// of WM_CLOSE, EndDialog's result, the controls in dialog units, the "ok"
// caption button, and templates that are cut short.
#include "user_dialog_support.h"

#include "platform/user/dialog_template.h"

#include <cstring>
#include <memory>

namespace user_test {
namespace {

using E = Expected;

constexpr WORD TEXT_ID = 101;
constexpr WORD ICON_ID = 102;
constexpr WORD BUTTON_ID = 103;
constexpr DWORD CONTROL = WS_CHILD | WS_VISIBLE;

TemplateBuilder standardTemplate(DWORD exStyle = 0, WORD pointSize = 9) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION, exStyle, 0, 0, 120, 100, L"Dialog",
                    pointSize, L"Tahoma");
  t.item(CONTROL | SS_LEFT, 10, 10, 100, 8, TEXT_ID, STATIC_CLASS, L"Hello")
      .item(CONTROL | SS_ICON, 10, 24, 21, 20, ICON_ID, STATIC_CLASS, WORD(1))
      .item(CONTROL | WS_TABSTOP, 40, 60, 50, 14, BUTTON_ID, BUTTON_CLASS,
            L"Press");
  return t;
}

TEST_F(DialogTest, InitDialogGetsTheParamAndTheControlsExist) {
  struct Seen {
    HWND dialog = nullptr, first = nullptr;
    LPARAM param = 0;
    HWND text = nullptr, icon = nullptr, button = nullptr;
    std::wstring label;
    int ids[3] = {};
  } seen;
  onDialog([&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_INITDIALOG)
      return FALSE;
    seen.dialog = h;
    seen.first = reinterpret_cast<HWND>(w);
    seen.param = l;
    seen.text = GetDlgItem(h, TEXT_ID);
    seen.icon = GetDlgItem(h, ICON_ID);
    seen.button = GetDlgItem(h, BUTTON_ID);
    WCHAR buffer[16] = {};
    GetWindowTextW(seen.button, buffer, 16);
    seen.label = buffer;
    seen.ids[0] = GetDlgCtrlID(seen.text);
    seen.ids[1] = GetDlgCtrlID(seen.icon);
    seen.ids[2] = GetDlgCtrlID(seen.button);
    EndDialog(h, 42);
    return TRUE;
  });
  EXPECT_EQ(run(standardTemplate(), 0x5150), 42);
  ASSERT_NE(seen.dialog, nullptr);
  EXPECT_EQ(seen.param, 0x5150);
  EXPECT_NE(seen.text, nullptr);
  EXPECT_NE(seen.icon, nullptr);
  EXPECT_NE(seen.button, nullptr);
  EXPECT_EQ(seen.first, seen.text) << "wParam is the first control";
  EXPECT_EQ(seen.label, L"Press");
  EXPECT_EQ(seen.ids[0], TEXT_ID);
  EXPECT_EQ(seen.ids[1], ICON_ID);
  EXPECT_EQ(seen.ids[2], BUTTON_ID);
  EXPECT_EQ(GetDlgItem(seen.dialog, 999), nullptr);
  EXPECT_FALSE(IsWindow(seen.dialog)) << "gone when DialogBox returns";
  EXPECT_FALSE(IsWindow(seen.button));
  EXPECT_EQ(device::startup::counts().windows, 1);
  EXPECT_EQ(GetForegroundWindow(), owner_);
}

struct DialogKeyCase {
  const char *name;
  UINT key;
  WPARAM command;
};
// Cases print as their names in the test list.
void PrintTo(const DialogKeyCase &c, std::ostream *os) { *os << c.name; }

class DialogKeyTest : public DialogTest,
                      public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeyTest, AKeySendsItsCommandAndEndDialogsResultIsReturned) {
  onDialog([](HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG)
      return TRUE;
    if (m == WM_COMMAND) {
      EndDialog(h, INT_PTR(1000 + LOWORD(w)));
      return TRUE;
    }
    return FALSE;
  });
  uint32_t at = soon();
  device::startup::schedule(keyEvent(soon(50), VK_DOWN)); // means nothing to it
  device::startup::schedule(keyEvent(at, GetParam().key));
  EXPECT_EQ(run(standardTemplate()), INT_PTR(1000 + GetParam().command));
  EXPECT_GE(device::startup::elapsed(), at);
  const E expected[] = {
      {WM_INITDIALOG}, {WM_COMMAND, E::WPARAM_TOO, GetParam().command}, {0}};
  EXPECT_TRUE(
      sequenceIs(dialogMessages({WM_INITDIALOG, WM_COMMAND}), expected));
  for (const Logged &m : of(log(), owner_))
    EXPECT_NE(m.message, UINT(WM_KEYDOWN));
}

const DialogKeyCase DIALOG_KEY_CASES[] = {
    {"EnterIsIdOk", VK_RETURN, IDOK},
    {"EscapeIsIdCancel", VK_ESCAPE, IDCANCEL},
};
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeyTest,
                         ::testing::ValuesIn(DIALOG_KEY_CASES),
                         [](const auto &info) { return info.param.name; });

// Enter sends the first default push button's id; a plain push button
// is not the default, nor is a static text.
TEST_F(DialogTest, EnterSendsTheDefaultButtonsId) {
  constexpr DWORD DEFAULT_BUTTON = 0x01;
  TemplateBuilder t(WS_POPUP | WS_CAPTION, 0, 0, 0, 120, 100, L"Dialog", 9,
                    L"Tahoma");
  // The same low style bits centre a static text, which is no button.
  t.item(CONTROL | WS_TABSTOP, 10, 10, 50, 14, 7, BUTTON_CLASS, L"Plain")
      .item(CONTROL | SS_CENTER, 10, 30, 50, 8, 10, STATIC_CLASS, L"Text")
      .item(CONTROL | DEFAULT_BUTTON, 10, 40, 50, 14, 8, BUTTON_CLASS, L"Yes")
      .item(CONTROL | DEFAULT_BUTTON, 10, 60, 50, 14, 9, BUTTON_CLASS, L"No");
  onDialog([](HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG)
      return TRUE;
    if (m == WM_COMMAND) {
      EndDialog(h, INT_PTR(LOWORD(w)));
      return TRUE;
    }
    return FALSE;
  });
  device::startup::schedule(keyEvent(soon(), VK_RETURN));
  EXPECT_EQ(run(t), 8);
}

TEST_F(DialogTest, CloseByDefaultSendsIdCancelAndDoesNotEndTheDialog) {
  uint32_t enter = 0;
  onDialog([&](HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
      PostMessageW(h, WM_CLOSE, 0, 0);
      enter = soon(200);
      device::startup::schedule(keyEvent(enter, VK_RETURN));
      return TRUE;
    }
    if (m == WM_COMMAND && LOWORD(w) == IDOK) {
      EndDialog(h, 55);
      return TRUE;
    }
    return FALSE; // WM_CLOSE and IDCANCEL: the default handling
  });
  EXPECT_EQ(run(standardTemplate()), 55);
  EXPECT_GE(device::startup::elapsed(), enter)
      << "the dialog ran on after WM_CLOSE";
  const E expected[] = {{WM_INITDIALOG},
                        {WM_CLOSE},
                        {WM_COMMAND, E::WPARAM_TOO, IDCANCEL},
                        {WM_COMMAND, E::WPARAM_TOO, IDOK},
                        {0}};
  EXPECT_TRUE(sequenceIs(dialogMessages({WM_INITDIALOG, WM_CLOSE, WM_COMMAND}),
                         expected));
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRuns) {
  BOOL ownerEnabled = TRUE;
  HWND active = nullptr, dialog = nullptr;
  onDialog([&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
      PostMessageW(h, WM_USER + 1, 0, 0);
      return TRUE;
    }
    if (m == WM_USER + 1) {
      dialog = h;
      ownerEnabled = IsWindowEnabled(owner_);
      active = GetForegroundWindow();
      EndDialog(h, 1);
      return TRUE;
    }
    return FALSE;
  });
  EXPECT_EQ(run(standardTemplate()), 1);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(active, dialog);
  EXPECT_FALSE(IsWindow(dialog)) << "gone";
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetForegroundWindow(), owner_);
  const E enables[] = {{WM_ENABLE, E::WPARAM_TOO, 0, 0, owner_},
                       {WM_ENABLE, E::WPARAM_TOO, 1, 0, owner_},
                       {0}};
  std::vector<Logged> got;
  for (const Logged &m : of(log(), owner_))
    if (m.message == WM_ENABLE)
      got.push_back(m);
  EXPECT_TRUE(sequenceIs(got, enables));
}

TEST_F(DialogTest, ATapOnAButtonSendsItsId) {
  onDialog([&](HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
      RECT r;
      GetWindowRect(GetDlgItem(h, BUTTON_ID), &r);
      device::startup::schedule(
          tapEvent(soon(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
      return TRUE;
    }
    if (m == WM_COMMAND) {
      EndDialog(h, INT_PTR(LOWORD(w)));
      return TRUE;
    }
    return FALSE;
  });
  EXPECT_EQ(run(standardTemplate()), BUTTON_ID);
}

// ---- Dialog units

struct UnitCase {
  const char *name;
  int width, height;
  WORD pointSize; // 9 points: the size of the screen DC's own font
};
// Cases print as their names in the test list.
void PrintTo(const UnitCase &c, std::ostream *os) { *os << c.name; }

class DialogUnitTest : public DialogTest,
                       public ::testing::WithParamInterface<UnitCase> {
protected:
  device::Options options() const override {
    return screenOf(GetParam().width, GetParam().height);
  }
};

TEST_P(DialogUnitTest, ControlsArePlacedInUnitsOfTheDialogFont) {
  // The units measured with the font a DC starts with, which is the size
  // that a 9-point dialog font comes to: letters' average width (rounded)
  // and the character height.
  HDC screen = GetDC(nullptr);
  const wchar_t *letters =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(screen, letters, 52, &extent));
  ReleaseDC(nullptr, screen);
  int unitX = (extent.cx + 26) / 52, unitY = extent.cy;
  ASSERT_GT(unitX, 2);
  ASSERT_GT(unitY, 6);

  Rect dialog{}, text{}, button{};
  onDialog([&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
      dialog = windowRect(h);
      text = windowRect(GetDlgItem(h, TEXT_ID));
      button = windowRect(GetDlgItem(h, BUTTON_ID));
      EndDialog(h, 1);
    }
    return TRUE;
  });
  TemplateBuilder t(WS_POPUP, 0, 8, 16, 120, 100, L"Units",
                    GetParam().pointSize, L"Tahoma");
  t.item(CONTROL, 10, 10, 100, 8, TEXT_ID, STATIC_CLASS, L"Text")
      .item(CONTROL, 40, 60, 50, 14, BUTTON_ID, BUTTON_CLASS, L"Press");
  ASSERT_EQ(run(t), 1);

  // Rounded to the nearest pixel, as MapDialogRect rounds.
  auto x = [&](int units) { return (units * unitX + 2) / 4; };
  auto y = [&](int units) { return (units * unitY + 4) / 8; };
  Rect owner = windowRect(owner_);
  // The dialog sits in its owner's client area.
  EXPECT_EQ(dialog,
            (Rect{owner.left + x(8), owner.top + y(16),
                  owner.left + x(8) + x(120), owner.top + y(16) + y(100)}));
  EXPECT_EQ(text,
            (Rect{dialog.left + x(10), dialog.top + y(10),
                  dialog.left + x(10) + x(100), dialog.top + y(10) + y(8)}));
  EXPECT_EQ(button,
            (Rect{dialog.left + x(40), dialog.top + y(60),
                  dialog.left + x(40) + x(50), dialog.top + y(60) + y(14)}));
}

const UnitCase UNIT_CASES[] = {
    {"Qvga9Points", 240, 320, 9},
    {"Vga9Points", 480, 640, 9},
};
INSTANTIATE_TEST_SUITE_P(Screens, DialogUnitTest,
                         ::testing::ValuesIn(UNIT_CASES),
                         [](const auto &info) { return info.param.name; });

// A template naming "MS Sans Serif" is laid out in that font's units, as
// the platform computes them: 6 x 13 pixels at 8 points and 96 dots per
// inch (twice that on VGA-class screens, within the pixel our face allows),
// not in the units of our face at the nominal pixel size (7 x 14).
struct NamedFontCase {
  const char *name;
  int width, height;
  int unitX, unitY;
  int slack; // pixels a unit may miss by, where no size of our face fits
};
void PrintTo(const NamedFontCase &c, std::ostream *os) { *os << c.name; }

class DialogNamedFontTest
    : public DialogTest,
      public ::testing::WithParamInterface<NamedFontCase> {
protected:
  device::Options options() const override {
    return screenOf(GetParam().width, GetParam().height);
  }
};

TEST_P(DialogNamedFontTest, UnitsAreThoseOfTheNamedFont) {
  const NamedFontCase &c = GetParam();
  Rect dialog{}, text{}, button{};
  onDialog([&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
      dialog = windowRect(h);
      text = windowRect(GetDlgItem(h, TEXT_ID));
      button = windowRect(GetDlgItem(h, BUTTON_ID));
      EndDialog(h, 1);
    }
    return TRUE;
  });
  TemplateBuilder t(WS_POPUP, 0, 0, 0, 156, 129, L"Units", 8, L"MS Sans Serif");
  t.item(CONTROL, 12, 36, 70, 8, TEXT_ID, STATIC_CLASS, L"Version")
      .item(CONTROL, 12, 48, 400, 800, BUTTON_ID, BUTTON_CLASS, L"Big");
  ASSERT_EQ(run(t), 1);
  // The big control measures the units to the pixel: 400 / 4 and 800 / 8.
  const int unitX = (button.right - button.left) / 100;
  const int unitY = (button.bottom - button.top) / 100;
  EXPECT_NEAR(unitX, c.unitX, c.slack);
  EXPECT_NEAR(unitY, c.unitY, c.slack);
  // Rounded to the nearest pixel, as MapDialogRect rounds: 36 units at 13
  // pixels an eighth is 58.5, so 59.
  auto x = [&](int units) { return (units * unitX + 2) / 4; };
  auto y = [&](int units) { return (units * unitY + 4) / 8; };
  EXPECT_EQ(text,
            (Rect{dialog.left + x(12), dialog.top + y(36),
                  dialog.left + x(12) + x(70), dialog.top + y(36) + y(8)}));
}

const NamedFontCase NAMED_FONT_CASES[] = {
    {"Qvga", 240, 320, 6, 13, 0},
    {"Vga", 480, 640, 12, 26, 1},
};
INSTANTIATE_TEST_SUITE_P(Screens, DialogNamedFontTest,
                         ::testing::ValuesIn(NAMED_FONT_CASES),
                         [](const auto &info) { return info.param.name; });

TEST_F(DialogTest, ALargerFontGivesLargerUnits) {
  int widths[2] = {};
  for (int i = 0; i < 2; ++i) {
    onDialog([&, i](HWND h, UINT m, WPARAM, LPARAM) {
      if (m == WM_INITDIALOG) {
        Rect r = windowRect(GetDlgItem(h, TEXT_ID));
        widths[i] = r.right - r.left;
        EndDialog(h, 1);
      }
      return TRUE;
    });
    ASSERT_EQ(run(standardTemplate(0, i == 0 ? 9 : 18)), 1);
  }
  EXPECT_GT(widths[0], 0);
  EXPECT_GT(widths[1], widths[0] * 3 / 2);
}

// ---- The "ok" caption button

int whiteAtTheRightOfTheTaskbar() {
  int n = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 205; x < 240; ++x)
      n += device::startup::screenPixel(x, y) == 0xFFFFFF;
  return n;
}

TEST_F(DialogTest, CaptionOkShowsOnTheTaskbarAndATapOnItSendsIdOk) {
  int whiteWithOk = -1, whiteWithout = -1;
  for (bool ok : {false, true}) {
    int &white = ok ? whiteWithOk : whiteWithout;
    log().clear();
    onDialog([&](HWND h, UINT m, WPARAM w, LPARAM) {
      if (m == WM_INITDIALOG) {
        PostMessageW(h, WM_USER + 1, 0, 0);
        return TRUE;
      }
      if (m == WM_USER + 1) {
        // The dialog's loop has shown the taskbar by now.
        white = whiteAtTheRightOfTheTaskbar();
        device::startup::schedule(tapEvent(soon(), 235, 13));
        device::startup::schedule(keyEvent(soon(200), VK_ESCAPE));
        return TRUE;
      }
      if (m == WM_COMMAND) {
        EndDialog(h, INT_PTR(LOWORD(w)));
        return TRUE;
      }
      return FALSE;
    });
    INT_PTR result = run(standardTemplate(ok ? WS_EX_CAPTIONOKBTN : 0));
    EXPECT_EQ(result, ok ? IDOK : IDCANCEL)
        << (ok ? "the tap on ok" : "no ok to tap: Escape ended it");
  }
  EXPECT_EQ(whiteWithout, 0);
  EXPECT_GT(whiteWithOk, 0);
  pump();
  EXPECT_EQ(whiteAtTheRightOfTheTaskbar(), 0) << "gone with the dialog";
}

TEST_F(DialogTest, NothingIsLeftBehind) {
  device::startup::Counts before = device::startup::counts();
  onDialog([&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
      PostMessageW(h, WM_USER + 1, 0, 0);
      return TRUE;
    }
    if (m == WM_USER + 1) // after the first paint
      EndDialog(h, 3);
    return FALSE;
  });
  device::startup::schedule(
      keyEvent(soon(), VK_RETURN)); // in case it never ends
  EXPECT_EQ(run(standardTemplate()), 3);
  pump();
  device::startup::Counts after = device::startup::counts();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.deviceContexts, before.deviceContexts);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
  EXPECT_EQ(after.resources, before.resources);
}

// ---- Bad templates and bad calls

TEST_F(DialogTest, BadCallsReturnMinusOne) {
  EXPECT_EQ(
      DialogBoxIndirectParamW(nullptr, nullptr, owner_, recordingDialogProc, 0),
      -1);
  HWND stale = topLevel(0, L"Stale");
  DestroyWindow(stale);
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, standardTemplate().get(), stale,
                                    recordingDialogProc, 0),
            -1);
  // The extended layout begins with 1, 0xFFFF: not one of these.
  std::vector<WORD> extended = standardTemplate().words();
  extended[0] = 1;
  extended[1] = 0xFFFF;
  EXPECT_EQ(DialogBoxIndirectParamW(
                nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(extended.data()),
                owner_, recordingDialogProc, 0),
            -1);
  EXPECT_TRUE(dialogMessages({WM_INITDIALOG}).empty());
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(device::startup::counts().windows, 1);
}

// A compiled resource image of one RCDATA resource, number 1, holding
// `data`, in a heap block of exactly its size with the data at its very
// end: a read past the data is a read past the block.
std::unique_ptr<uint8_t[]> resImage(const uint8_t *data, size_t size,
                                    size_t &imageSize) {
  std::vector<uint8_t> head;
  auto dword = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      head.push_back(uint8_t(v >> (8 * i)));
  };
  auto entry = [&](uint32_t dataSize, uint16_t type, uint16_t name) {
    dword(dataSize);
    dword(32); // header size
    dword(0xFFFFu | uint32_t(type) << 16);
    dword(0xFFFFu | uint32_t(name) << 16);
    dword(0);                       // data version
    dword(0x0030u | 0x0409u << 16); // memory flags, language
    dword(0);                       // version
    dword(0);                       // characteristics
  };
  entry(0, 0, 0); // the empty first entry
  entry(uint32_t(size), 10, 1);
  imageSize = head.size() + size;
  auto image = std::make_unique<uint8_t[]>(imageSize);
  std::memcpy(image.get(), head.data(), head.size());
  if (size)
    std::memcpy(image.get() + head.size(), data, size);
  return image;
}

class DialogResourceTest : public DialogTest {
protected:
  // The template as the data of a resource of its own module.
  LPCDLGTEMPLATEW asResource(const uint8_t *data, size_t size,
                             HINSTANCE &module) {
    size_t imageSize = 0;
    images_.push_back(resImage(data, size, imageSize));
    module = device::startup::addModule(images_.back().get(), imageSize, false);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCE(1), RT_RCDATA);
    return static_cast<LPCDLGTEMPLATEW>(LoadResource(module, found));
  }
  // Freed after the device stops.
  std::vector<std::unique_ptr<uint8_t[]>> images_;
};

TEST_F(DialogResourceTest, ATemplateCutShortInItsResourceIsRefused) {
  TemplateBuilder t = standardTemplate();
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(t.get());
  onDialog([](HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG)
      EndDialog(h, 77);
    return TRUE;
  });
  HINSTANCE module = nullptr;
  LPCDLGTEMPLATEW whole = asResource(bytes, t.bytes(), module);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(
      DialogBoxIndirectParamW(module, whole, owner_, recordingDialogProc, 0),
      77)
      << "the whole template makes a dialog";
  // From one byte: an empty resource gives no extent to bound the read by.
  for (size_t size = 1; size < t.bytes(); ++size) {
    LPCDLGTEMPLATEW cut = asResource(bytes, size, module);
    EXPECT_EQ(
        DialogBoxIndirectParamW(module, cut, owner_, recordingDialogProc, 0),
        -1)
        << "cut at byte " << size;
  }
  EXPECT_EQ(dialogMessages({WM_INITDIALOG}).size(), 1u);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// Every cut of a good template is refused, read within its own bytes: each
// copy is a heap block of exactly that size, so a read past it is caught
// (the tests run under the address sanitizer).
TEST(DialogTemplateReader, EveryTruncationIsRefusedWithinItsBytes) {
  TemplateBuilder t = standardTemplate();
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(t.get());
  device::user::DialogTemplate read;
  ASSERT_TRUE(device::user::readDialogTemplate(bytes, t.bytes(), read));
  ASSERT_EQ(read.items.size(), 3u);
  EXPECT_EQ(read.caption, L"Dialog");
  EXPECT_TRUE(read.hasFont);
  EXPECT_EQ(read.pointSize, 9);
  EXPECT_EQ(read.face, L"Tahoma");
  EXPECT_EQ(read.items[0].id, TEXT_ID);
  EXPECT_EQ(read.items[0].title.text, L"Hello");
  EXPECT_TRUE(read.items[1].title.isOrdinal);
  EXPECT_EQ(read.items[1].title.ordinal, 1);
  EXPECT_EQ(read.items[2].windowClass.ordinal, BUTTON_CLASS);
  EXPECT_EQ(read.items[2].x, 40);
  EXPECT_EQ(read.items[2].cy, 14);

  for (size_t size = 0; size < t.bytes(); ++size) {
    auto copy = std::make_unique<uint8_t[]>(size ? size : 1);
    std::memcpy(copy.get(), bytes, size);
    EXPECT_FALSE(device::user::readDialogTemplate(copy.get(), size, read))
        << "cut at byte " << size;
  }
}

TEST(DialogTemplateReader, CorruptBytesNeverReadPastTheEnd) {
  TemplateBuilder t = standardTemplate();
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(t.get());
  device::user::DialogTemplate read;
  int accepted = 0;
  for (size_t at = 0; at < t.bytes(); ++at)
    for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
      auto copy = std::make_unique<uint8_t[]>(t.bytes());
      std::memcpy(copy.get(), bytes, t.bytes());
      copy[at] = value;
      accepted += device::user::readDialogTemplate(copy.get(), t.bytes(), read);
      EXPECT_LE(read.items.size(), size_t(0xFFFF));
    }
  EXPECT_GT(accepted, 0) << "changing a coordinate keeps it a template";
  EXPECT_FALSE(device::user::readDialogTemplate(nullptr, 100, read));
}

} // namespace
} // namespace user_test
