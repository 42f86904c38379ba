// GDI objects: stock objects, selection rules, deletion, descriptions,
// compatible bitmaps, DC lifetimes, and null or stale handles everywhere.
#include "gdi_support.h"

namespace gdi_test {
namespace {

// Checks the life of GDI handles: what a DC starts with, what SelectObject hands back, when
// DeleteObject, DeleteDC and ReleaseDC refuse, and how failure shows on null or freed handles.
// Much of it leans on SelectObject returning the object it replaces: that tells what the DC held,
// and gives the test what to put back before it deletes a bitmap. The device's counts of GDI
// objects and DCs show whether something was freed or left behind. This helper reads a bitmap's
// record; if GetObjectW does not fill it whole, the test is marked failed but goes on.
BITMAP describe(HGDIOBJ object) {
  BITMAP b{};
  EXPECT_EQ(GetObjectW(object, sizeof b, &b), int(sizeof b));
  return b;
}

using StockObjects = GdiTest;

TEST_F(StockObjects, EveryIndexTheProgramUsesHasOneDistinctObject) {
  const int indices[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH,
                         BLACK_BRUSH, NULL_BRUSH,   WHITE_PEN,  BLACK_PEN,
                         NULL_PEN,    SYSTEM_FONT};
  std::vector<HGDIOBJ> seen;
  for (int i : indices) {
    HGDIOBJ o = GetStockObject(i);
    ASSERT_NE(o, nullptr) << i;
    EXPECT_EQ(GetStockObject(i), o) << i;
    for (HGDIOBJ s : seen)
      EXPECT_NE(s, o) << i;
    seen.push_back(o);
  }
  // Numbers outside the ten above give null, whether they lie next to SYSTEM_FONT (13) or far out
  // of range.
  for (int i : {-1, 9, 10, 11, 12, 14, 1000})
    EXPECT_EQ(GetStockObject(i), nullptr) << i;
  EXPECT_EQ(device::startup::counts().gdiObjects, 0)
      << "stock objects are not counted";
}

// Deleting a stock object succeeds and does nothing: it still paints.
TEST_F(StockObjects, DeletingOneLeavesItWorking) {
  for (int i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, SYSTEM_FONT})
    EXPECT_TRUE(DeleteObject(GetStockObject(i))) << i;
  Canvas canvas(2, 1);
  RECT all{0, 0, 2, 1};
  EXPECT_NE(FillRect(canvas.dc(), &all,
                     static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
            0);
  EXPECT_EQ(canvas.count(RGB(255, 255, 255)), 2);
}

using Selection = GdiTest;

TEST_F(Selection, ReturnsThePreviousObjectOfTheSameType) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);

  // A new memory DC's defaults.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)),
            GetStockObject(BLACK_PEN));
  // Selecting what the DC already holds is no failure: the same handle comes back as the previous
  // object.
  EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)),
            GetStockObject(SYSTEM_FONT));
  HGDIOBJ defaultBitmap = SelectObject(dc, bitmap);
  ASSERT_NE(defaultBitmap, nullptr);
  BITMAP d = describe(defaultBitmap);
  EXPECT_EQ(d.bmWidth, 1);
  EXPECT_EQ(d.bmHeight, 1);
  EXPECT_EQ(d.bmBitsPixel, 1);

  // Each type keeps its own slot.
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)),
            GetStockObject(WHITE_PEN));
  // The bitmap has to leave the DC here, or the DeleteObject below would be refused. The brush
  // already left when BLACK_BRUSH replaced it.
  EXPECT_EQ(SelectObject(dc, defaultBitmap), bitmap);
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)),
            GetStockObject(BLACK_BRUSH));

  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(Selection, WrongOrBadObjectsFailAndChangeNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  HBRUSH stale = CreateSolidBrush(RGB(1, 1, 1));
  DeleteObject(stale);
  HBRUSH kept = CreateSolidBrush(RGB(2, 2, 2));
  SelectObject(dc, kept);

  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(dc, stale), nullptr);
  EXPECT_EQ(SelectObject(dc, other), nullptr) << "a DC is not selectable";
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_BRUSH)), nullptr);
  // The cast gets a live brush past the compiler, so the refusal has to come from a check of the
  // handle's kind at run time.
  EXPECT_EQ(
      SelectObject(reinterpret_cast<HDC>(kept), GetStockObject(BLACK_BRUSH)),
      nullptr)
      << "a brush is not a DC";
  // Getting kept back proves that none of the failed calls above touched the brush slot. It also
  // takes kept out of the DC before it is deleted.
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), kept);

  DeleteObject(kept);
  DeleteDC(dc);
  DeleteDC(other);
}

TEST_F(Selection, ABitmapGoesIntoOneMemoryDCAtATime) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);

  HGDIOBJ firstDefault = SelectObject(first, bitmap);
  ASSERT_NE(firstDefault, nullptr);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_EQ(SelectObject(screen, bitmap), nullptr)
      << "a screen DC takes no bitmap";
  EXPECT_EQ(SelectObject(first, bitmap), bitmap) << "reselecting it is fine";

  // The shared default bitmap goes into any number of DCs.
  EXPECT_EQ(SelectObject(first, firstDefault), bitmap);
  // The bitmap is free again because first now holds its default. This same call, made while first
  // held the bitmap, returned null above.
  HGDIOBJ secondDefault = SelectObject(second, bitmap);
  EXPECT_EQ(secondDefault, firstDefault);

  SelectObject(second, secondDefault);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(first);
  DeleteDC(second);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

using Deletion = GdiTest;

TEST_F(Deletion, ASelectedBitmapIsRefusedUntilItLeavesTheDC) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The DC still holds its 1-bit default, so this bitmap is monochrome as well. White, used below,
  // is a colour it can give back exactly.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
  HGDIOBJ old = SelectObject(dc, bitmap);

  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(describe(bitmap).bmWidth, 3) << "still alive";
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));

  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(bitmap));
  // On a live bitmap a null buffer makes GetObjectW return the size of the record, so 0 here can
  // only mean that the handle is dead.
  EXPECT_EQ(GetObjectW(bitmap, sizeof(BITMAP), nullptr), 0) << "now stale";
  EXPECT_FALSE(DeleteObject(bitmap)) << "a second delete fails";
  DeleteDC(dc);
}

TEST_F(Deletion, DeleteDCLeavesItsBitmapAliveAndFree) {
  int objectsBefore = device::startup::counts().gdiObjects;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  SelectObject(dc, bitmap);
  SetPixel(dc, 1, 1, RGB(255, 255, 255));
  EXPECT_TRUE(DeleteDC(dc));
  // The one extra object is the bitmap, deleted with its DC while still selected. Neither the DC
  // nor its default bitmap is part of this count.
  EXPECT_EQ(device::startup::counts().gdiObjects, objectsBefore + 1);

  // The bitmap, its pixels and its freedom to be selected elsewhere remain.
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(other, bitmap);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(GetPixel(other, 1, 1), RGB(255, 255, 255));
  // This pixel was not written, so it shows the black a new bitmap starts with, and that the
  // pixels came over unchanged.
  EXPECT_EQ(GetPixel(other, 0, 0), BLACK);
  SelectObject(other, old);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_EQ(device::startup::counts().gdiObjects, objectsBefore);
  EXPECT_EQ(device::startup::counts().deviceContexts, 0);
}

// The platform's advice is not to do it; here the brush goes and the DC
// paints with its default white brush again.
TEST_F(Deletion, ASelectedBrushGoesAndTheDCFallsBackToItsDefault) {
  Canvas canvas(1, 1);
  HBRUSH brush = CreateSolidBrush(RGB(5, 5, 5));
  SelectObject(canvas.dc(), brush);
  EXPECT_TRUE(DeleteObject(brush));
  // The previous object is the default white brush, not the dead handle: deleting the brush reset
  // the DC's slot at once.
  EXPECT_EQ(SelectObject(canvas.dc(), GetStockObject(GRAY_BRUSH)),
            GetStockObject(WHITE_BRUSH));
  // PATCOPY paints with the brush of the target alone, so no source DC is needed. The brush is now
  // GRAY_BRUSH, hence 0x80 in each channel.
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 1, 1, nullptr, 0, 0, PATCOPY));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0x80, 0x80, 0x80));
}

TEST_F(Deletion, OnlyGdiObjectsAreDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(DeleteObject(dc));
  EXPECT_FALSE(DeleteObject(nullptr));
  // The refused DeleteObject left the DC alive, so DeleteDC can still free it.
  EXPECT_EQ(device::startup::counts().deviceContexts, 1);
  EXPECT_TRUE(DeleteDC(dc));
}

using DeviceContexts = GdiTest;

TEST_F(DeviceContexts, EachKindIsFreedByItsOwnCall) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(device::startup::counts().deviceContexts, 2);

  EXPECT_FALSE(DeleteDC(screen)) << "a GetDC DC goes back through ReleaseDC";
  EXPECT_EQ(ReleaseDC(nullptr, memory), 0) << "a memory DC is deleted";
  // Both wrong calls must leave their DC alive; otherwise the right calls below would fail on
  // handles already freed.
  EXPECT_EQ(device::startup::counts().deviceContexts, 2);

  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "already released";
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(memory)) << "already deleted";
  EXPECT_EQ(device::startup::counts().deviceContexts, 0);
}

TEST_F(DeviceContexts, ColoursAndModeReturnThePreviousValue) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 0)), RGB(7, 8, 9));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // A refused mode returns 0 and leaves the old one in place, which is why the next call still
  // reports TRANSPARENT.
  EXPECT_EQ(SetBkMode(dc, 7), 0) << "no such mode";
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  DeleteDC(dc);
}

using CompatibleBitmaps = GdiTest;

TEST_F(CompatibleBitmaps, TakeTheFormatOfWhatTheDCShows) {
  HDC screen = GetDC(nullptr);
  HDC fresh = CreateCompatibleDC(screen);
  HDC holding24 = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP section =
      CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // With the 24-bit section selected, this DC shows 24 bits per pixel, while fresh keeps its 1-bit
  // default bitmap.
  HGDIOBJ old = SelectObject(holding24, section);

  const struct {
    HDC dc;
    int bits;
  } cases[] = {{screen, 32}, {fresh, 1}, {holding24, 24}};
  // The row size checked below rounds up to whole 16-bit units. For 5 pixels, 32 bits give 175 /
  // 16 = 10 units or 20 bytes, 24 bits give 135 / 16 = 8 units or 16 bytes, and 1 bit gives 20 /
  // 16 = 1 unit or 2 bytes.
  for (const auto &c : cases) {
    HBITMAP b = CreateCompatibleBitmap(c.dc, 5, 3);
    ASSERT_NE(b, nullptr) << c.bits;
    BITMAP d = describe(b);
    EXPECT_EQ(d.bmBitsPixel, c.bits);
    EXPECT_EQ(d.bmWidth, 5);
    EXPECT_EQ(d.bmHeight, 3);
    EXPECT_EQ(d.bmPlanes, 1);
    EXPECT_EQ(d.bmBits, nullptr);
    // Rows as the platform reports them for such a bitmap: 2-byte units.
    EXPECT_EQ(d.bmWidthBytes, (5 * c.bits + 15) / 16 * 2) << c.bits;

    // The pixels are read through a separate memory DC, since a screen DC takes no bitmap and
    // holding24 has to keep its section for the last case.
    HDC probe = CreateCompatibleDC(screen);
    HGDIOBJ was = SelectObject(probe, b);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(GetPixel(probe, x, y), BLACK) << "starts black";
    SelectObject(probe, was);
    DeleteDC(probe);
    EXPECT_TRUE(DeleteObject(b));
  }
  // The section must leave the DC first, as a selected bitmap cannot be deleted.
  SelectObject(holding24, old);
  DeleteObject(section);
  DeleteDC(holding24);
  DeleteDC(fresh);
  ReleaseDC(nullptr, screen);
}

TEST_F(CompatibleBitmaps, ZeroSizeGivesTheStockMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP zeroWidth = CreateCompatibleBitmap(dc, 0, 5);
  HBITMAP zeroHeight = CreateCompatibleBitmap(dc, 5, 0);
  ASSERT_NE(zeroWidth, nullptr);
  EXPECT_EQ(zeroWidth, zeroHeight);
  BITMAP d = describe(zeroWidth);
  EXPECT_EQ(d.bmWidth, 1);
  EXPECT_EQ(d.bmHeight, 1);
  EXPECT_EQ(d.bmBitsPixel, 1);
  // Getting the same handle back shows that the DC held this very bitmap from the start.
  EXPECT_EQ(SelectObject(dc, zeroWidth), zeroWidth)
      << "what a new memory DC holds";
  // As a stock object it reports success and stays, so it may be deleted even while the DC holds
  // it.
  EXPECT_TRUE(DeleteObject(zeroWidth));
  EXPECT_EQ(device::startup::counts().gdiObjects, 0);
  DeleteDC(dc);
}

TEST_F(CompatibleBitmaps, AbsurdSizesAreRefused) {
  HDC screen = GetDC(nullptr);
  // Two limits meet here. A side may be 16384 but not 16385, and the whole is bounded too: 8192 x
  // 8192 at 32 bits is 256 MiB and is made, while 16384 x 16384 would be 1 GiB and is refused
  // although each side is allowed.
  const struct {
    int width, height;
    bool made;
  } cases[] = {{-1, 5, false},        {5, -1, false},    {16385, 1, false},
               {1, 16385, false},     {16384, 1, true},  {1, 16384, true},
               {16384, 16384, false}, {8192, 8192, true}};
  for (const auto &c : cases) {
    HBITMAP b = CreateCompatibleBitmap(screen, c.width, c.height);
    EXPECT_EQ(b != nullptr, c.made) << c.width << " x " << c.height;
    if (b)
      DeleteObject(b);
  }
  ReleaseDC(nullptr, screen);
}

TEST_F(CompatibleBitmaps, GetObjectNeedsRoomForTheWholeRecord) {
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, 3, 2);
  BITMAP d{};
  // With a null buffer the call is a question: it answers with the size needed, whatever size was
  // passed.
  EXPECT_EQ(GetObjectW(b, 0, nullptr), int(sizeof(BITMAP)));
  // One byte too few gives nothing, not a cut record: bmWidth keeps the 0 it was set to, though
  // the bitmap is 3 wide.
  EXPECT_EQ(GetObjectW(b, sizeof(BITMAP) - 1, &d), 0);
  EXPECT_EQ(d.bmWidth, 0);
  EXPECT_EQ(GetObjectW(GetStockObject(BLACK_BRUSH), sizeof d, &d), 0)
      << "only bitmaps are described";
  DeleteObject(b);
  ReleaseDC(nullptr, screen);
}

// Every call that takes a handle does nothing and fails on a null handle
// and on one that was freed.
TEST_F(DeviceContexts, NullAndStaleHandlesFailEverywhere) {
  HDC stale = CreateCompatibleDC(nullptr);
  DeleteDC(stale);
  HDC screen = GetDC(nullptr);
  HBITMAP staleBitmap = CreateCompatibleBitmap(screen, 1, 1);
  DeleteObject(staleBitmap);
  ReleaseDC(nullptr, screen);
  Canvas good(2, 2);
  RECT r{0, 0, 2, 2};
  // An odd starting value, so that a failed measurement which still wrote to size would show.
  SIZE size{-7, -7};
  BITMAP record{};
  BITMAPINFO info{};
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Set to something other than null, so that the null found after the failed CreateDIBSection
  // proves the call cleared it.
  void *bits = &r;
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

  for (HDC bad : {static_cast<HDC>(nullptr), stale}) {
    if (bad) {
      EXPECT_EQ(ReleaseDC(nullptr, bad), 0);
    }
    EXPECT_FALSE(DeleteDC(bad));
    EXPECT_EQ(CreateCompatibleBitmap(bad, 2, 2), nullptr);
    EXPECT_EQ(SelectObject(bad, white), nullptr);
    // The bad DC is tried as target, as source, and as target of WHITENESS, which needs no source.
    // The last shows that the target is checked even when the null source is in order.
    EXPECT_FALSE(BitBlt(bad, 0, 0, 2, 2, good.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(good.dc(), 0, 0, 2, 2, bad, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(bad, 0, 0, 2, 2, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(FillRect(bad, &r, white), 0);
    EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(bad, 0, 0, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(SetTextColor(bad, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(SetBkColor(bad, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
    EXPECT_EQ(DrawTextW(bad, L"x", -1, &r, 0), 0);
    EXPECT_FALSE(GetTextExtentPoint32W(bad, L"x", 1, &size));
    EXPECT_EQ(size.cx, -7);
  }
  // Only the stale handle is tried, because null is a valid argument here and asks for a DC that
  // suits the screen.
  EXPECT_EQ(CreateCompatibleDC(stale), nullptr);
  EXPECT_EQ(CreateDIBSection(stale, &info, DIB_RGB_COLORS, &bits, nullptr, 0),
            nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);

  for (HGDIOBJ bad :
       {static_cast<HGDIOBJ>(nullptr), static_cast<HGDIOBJ>(staleBitmap)}) {
    EXPECT_EQ(SelectObject(good.dc(), bad), nullptr);
    EXPECT_FALSE(DeleteObject(bad));
    EXPECT_EQ(GetObjectW(bad, sizeof record, &record), 0);
  }
  // All four pixels of the 2 x 2 canvas are still black, so the BitBlt from a bad source left its
  // target alone.
  EXPECT_EQ(good.count(BLACK), 4) << "nothing was drawn";
  EXPECT_EQ(device::startup::counts().deviceContexts, 1) << "the canvas's own";
}

// A handle kept from a device that has stopped names nothing on the next
// one, although the new device hands out its objects in the same order.
TEST(HandlesAcrossDevices, AHandleOfAStoppedDeviceIsStale) {
  // The test starts and stops the device itself because it needs two in turn. The first DC and
  // bitmap are left undeleted, so that their handles are cut off by the stop and not by a delete.
  device::startup::start(device::Options{});
  HDC oldDc = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP oldBitmap = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  device::startup::stop();

  device::startup::start(device::Options{});
  // The calls repeat the first device's order exactly. Handles numbered afresh at each start would
  // come out equal to the old ones, and an old handle would then reach a new object.
  HDC dc = CreateCompatibleDC(nullptr);
  screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(dc, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_NE(dc, oldDc);
  // Old and new are mixed both ways, an old DC with a new bitmap and a new DC with an old bitmap,
  // so that each kind of handle is tested on its own.
  EXPECT_EQ(SelectObject(oldDc, bitmap), nullptr);
  EXPECT_EQ(SelectObject(dc, oldBitmap), nullptr);
  EXPECT_FALSE(DeleteDC(oldDc));
  EXPECT_FALSE(DeleteObject(oldBitmap));
  // One of each: the objects left over from the first device are not counted, and the failed
  // deletes took nothing from the second.
  EXPECT_EQ(device::startup::counts().deviceContexts, 1);
  EXPECT_EQ(device::startup::counts().gdiObjects, 1);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bitmap));
  device::startup::stop();
}

} // namespace
} // namespace gdi_test
