/*
 * Tests the difficulty menu from three sides: its state after key presses, the positions it draws
 * at, and the pixels it leaves in the back buffer. A menu is reset with a canvas and the module
 * instance, then given items, then driven by keys and drawn. Positions are read from the platform
 * trace of a single draw, which shows the rectangles passed for the fill, the pictures and the
 * texts. The pixel test compares the frame with the same pictures loaded separately.
 */
#include "core/difficulty_menu.h"
#include "platform/device/handle_table.h"
#include "resources/resource.h"
#include "tests/game/game_fixture.h"

#include <regex>
#include <string>
#include <vector>

namespace {

using gametest::BLACK;

class DifficultyMenuTest : public gametest::DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    window = makeWindow(0, 26, 240, 268);
    canvas.attach(window);
  }

  // The reset comes first because it empties the menu. `count` may be 0 to 3, the number of texts;
  // 0 leaves a menu that is reset but has no items.
  void resetWithItems(int count) {
    static const LPCWSTR texts[] = {L"Easy", L"Medium", L"Hard"};
    menu.reset(canvas, instance);
    for (int i = 0; i < count; ++i) {
      menu.addItem(texts[i]);
    }
  }

  HWND window = nullptr;
  Canvas canvas;
  DifficultyMenu menu;
};

TEST_F(DifficultyMenuTest, NewMenuIsEmptyWithTheFirstItemSelected) {
  DifficultyMenu fresh;
  EXPECT_EQ(fresh.itemCount(), 0u);
  EXPECT_EQ(fresh.selection(), 0);
  EXPECT_FALSE(fresh.isChosen());
}

TEST_F(DifficultyMenuTest, UpAndDownWrapAtBothEnds) {
  resetWithItems(3);
  EXPECT_EQ(menu.selection(), 0);
  EXPECT_FALSE(menu.isChosen());
  // Each step starts from the selection the previous one left. From 0, up wraps to 2, then up
  // gives 1, down gives 2, and down again wraps to 0.
  const struct {
    UINT key;
    int expected;
  } steps[] = {{VK_UP, 2},   {VK_UP, 1},   {VK_DOWN, 2}, {VK_DOWN, 0},
               {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 0}, {VK_UP, 2}};
  for (const auto &step : steps) {
    menu.handleKey(step.key);
    EXPECT_EQ(menu.selection(), step.expected) << "after key " << step.key;
  }
  EXPECT_FALSE(menu.isChosen());
}

TEST_F(DifficultyMenuTest, OtherKeysChangeNothing) {
  resetWithItems(3);
  // Starts from the middle item, so a move in either direction or a fall back to the first item
  // would be noticed.
  menu.handleKey(VK_DOWN);
  for (UINT key : {VK_LEFT, VK_RIGHT, VK_ESCAPE, VK_SPACE, VK_F1, 0x41, 0}) {
    menu.handleKey(key);
    EXPECT_EQ(menu.selection(), 1) << key;
    EXPECT_FALSE(menu.isChosen()) << key;
  }
}

TEST_F(DifficultyMenuTest, WithOneItemUpAndDownStayOnIt) {
  resetWithItems(1);
  menu.handleKey(VK_UP);
  EXPECT_EQ(menu.selection(), 0);
  menu.handleKey(VK_DOWN);
  EXPECT_EQ(menu.selection(), 0);
}

TEST_F(DifficultyMenuTest, EnterConfirmsAndKeysStillMoveAfterwards) {
  resetWithItems(3);
  menu.handleKey(VK_DOWN);
  menu.handleKey(VK_RETURN);
  EXPECT_TRUE(menu.isChosen());
  EXPECT_EQ(menu.selection(), 1);
  // A second Enter must not toggle the choice off, and moving afterwards changes the selection but
  // leaves the menu confirmed.
  menu.handleKey(VK_RETURN);
  EXPECT_TRUE(menu.isChosen());
  EXPECT_EQ(menu.selection(), 1);
  menu.handleKey(VK_UP);
  EXPECT_EQ(menu.selection(), 0);
  EXPECT_TRUE(menu.isChosen());
}

TEST_F(DifficultyMenuTest, WithoutItemsNoKeyDoesAnything) {
  menu.reset(canvas, instance);
  // Enter has no item to confirm, and up and down have none to wrap to, so the state must stay as
  // the reset left it.
  for (UINT key : {VK_RETURN, VK_UP, VK_DOWN}) {
    menu.handleKey(key);
  }
  EXPECT_FALSE(menu.isChosen());
  EXPECT_EQ(menu.selection(), 0);
}

TEST_F(DifficultyMenuTest, WithoutItemsDrawingLeavesTheCanvasUntouched) {
  menu.reset(canvas, instance);
  // The colour is not black, so even the background fill of a normal draw would show up. Every
  // third pixel on each axis is enough to catch it.
  gametest::paint(canvas.backBuffer(), RECT{0, 0, 240, 268}, RGB(5, 6, 7));
  menu.draw(RECT{0, 0, 240, 268}, canvas);
  for (int y = 0; y < 268; y += 3) {
    for (int x = 0; x < 240; x += 3) {
      ASSERT_EQ(GetPixel(canvas.backBuffer(), x, y), RGB(5, 6, 7))
          << x << "," << y;
    }
  }
}

TEST_F(DifficultyMenuTest, ResetEmptiesTheMenuAndSelectsTheFirstItemAgain) {
  resetWithItems(3);
  menu.handleKey(VK_UP);
  menu.handleKey(VK_RETURN);
  // Counted while the first set of pictures is loaded. The second reset must therefore free as
  // many objects as it loads for the total to come out equal.
  const device::startup::Counts loaded = device::startup::counts();
  resetWithItems(0);
  EXPECT_EQ(menu.itemCount(), 0u);
  EXPECT_EQ(menu.selection(), 0);
  EXPECT_FALSE(menu.isChosen());
  // The pictures of the earlier reset were freed, the new ones kept.
  EXPECT_EQ(device::startup::counts().gdiObjects, loaded.gdiObjects);
}

TEST_F(DifficultyMenuTest, DestroyingTheMenuDeletesItsPictures) {
  const device::startup::Counts before = device::startup::counts();
  {
    DifficultyMenu scoped;
    scoped.reset(canvas, instance);
    // A reset menu holds two GDI objects, its pictures; leaving the scope must give both back.
    EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects + 2);
  }
  EXPECT_EQ(device::startup::counts().gdiObjects, before.gdiObjects);
}

// The positions the menu draws at, read from the trace of one draw.
struct MenuLayout {
  // The rectangle as the trace prints it. If a draw filled more than once, the last one would be
  // kept.
  std::string fill;
  std::vector<std::string> copies; // BitBlt into the back buffer: "x,y"
  std::vector<std::string> texts;  // DrawTextW: "text rect format"
};

class DifficultyMenuLayoutTest : public gametest::DeviceTest {
protected:
  // Builds a fresh traced device, window and menu, draws once and returns the positions found.
  // `selection` is the number of times down is pressed, so with three items 0 to 2 is also the
  // selected index.
  MenuLayout drawTraced(int width, int height, int selection) {
    device::Options options;
    options.screenWidth = 480;
    options.screenHeight = 640;
    options.tracePath = gametest::tempPath("trace.txt");
    startDevice(options);
    HWND window = makeWindow(0, 52, width, height);
    Canvas canvas;
    canvas.attach(window);
    DifficultyMenu menu;
    menu.reset(canvas, instance);
    menu.addItem(L"Easy");
    menu.addItem(L"Medium");
    menu.addItem(L"Hard");
    for (int i = 0; i < selection; ++i) {
      menu.handleKey(VK_DOWN);
    }
    const std::string backDC = handleName(canvas.backBuffer());
    // Loading, attaching and adding items are traced as well; reading from this index on leaves
    // just the calls made by the draw.
    const size_t marker = gametest::traceCalls(options.tracePath).size();
    RECT client;
    GetClientRect(window, &client);
    menu.draw(client, canvas);
    const std::vector<std::string> calls =
        gametest::traceCalls(options.tracePath);

    MenuLayout layout;
    const std::regex fill(R"(^FillRect\()" + backDC + R"(, (\{[-0-9,]+\}))");
    // Only copies whose target is the back buffer and whose source corner is (0, 0) match. The
    // keyed pointer's intermediate copies go to other DCs and so are not listed.
    const std::regex blit(R"(^BitBlt\()" + backDC +
                          R"(, (-?\d+), (-?\d+), \d+, \d+, hdc:\d+, 0, 0, )");
    const std::regex text(R"(^DrawTextW\()" + backDC +
                          R"(, (".*"), \d+, (\{[-0-9,]+\}), (0x[0-9A-F]+)\))");
    for (size_t i = marker; i < calls.size(); ++i) {
      std::smatch m;
      if (std::regex_search(calls[i], m, fill)) {
        layout.fill = m[1];
      } else if (std::regex_search(calls[i], m, blit)) {
        layout.copies.push_back(std::string(m[1]) + "," + std::string(m[2]));
      } else if (std::regex_search(calls[i], m, text)) {
        layout.texts.push_back(std::string(m[1]) + " " + std::string(m[2]) +
                               " " + std::string(m[3]));
      }
    }
    return layout;
  }

  static std::string handleName(HDC dc) {
    return "hdc:" + std::to_string(device::HandleTable::number(dc));
  }
};

// The panel is 188 by 94 pixels and centred: (240 - 188) / 2 = 26 and (268 - 94) / 2 = 87. The
// pointer is 30 pixels right of the panel's edge and moves down 16 per item. Texts start at half
// the width, 120, with the same step, and share the bottom 174, twice the panel's top.
TEST_F(DifficultyMenuLayoutTest, At240x268) {
  for (int selection = 0; selection < 3; ++selection) {
    const MenuLayout layout = drawTraced(240, 268, selection);
    EXPECT_EQ(layout.fill, "{0,0,240,268}");
    // The panel, then the keyed pointer's copy back into the back buffer.
    const std::vector<std::string> copies = {
        "26,87", "56," + std::to_string(87 + 16 * selection)};
    EXPECT_EQ(layout.copies, copies) << "selection " << selection;
    const std::vector<std::string> texts = {"\"Easy\" {120,87,240,174} 0x0",
                                            "\"Medium\" {120,103,240,174} 0x0",
                                            "\"Hard\" {120,119,240,174} 0x0"};
    EXPECT_EQ(layout.texts, texts);
  }
}

// One extra pixel each way disappears in integer division: 53 / 2 is 26, 175 / 2 is 87 and 241 / 2
// is 120. Only the fill follows the new size.
TEST_F(DifficultyMenuLayoutTest, At241x269AsAt240x268) {
  const MenuLayout layout = drawTraced(241, 269, 2);
  EXPECT_EQ(layout.fill, "{0,0,241,269}");
  const std::vector<std::string> copies = {"26,87", "56,119"};
  EXPECT_EQ(layout.copies, copies);
  const std::vector<std::string> texts = {"\"Easy\" {120,87,240,174} 0x0",
                                          "\"Medium\" {120,103,240,174} 0x0",
                                          "\"Hard\" {120,119,240,174} 0x0"};
  EXPECT_EQ(layout.texts, texts);
}

// At height 100 the panel's top is (100 - 94) / 2 = 3. The text tops are 3, 19 and 35, while the
// bottom is 6 for all three lines.
TEST_F(DifficultyMenuLayoutTest, LowAreaKeepsTheTextBottomFixed) {
  const MenuLayout layout = drawTraced(240, 100, 0);
  const std::vector<std::string> texts = {"\"Easy\" {120,3,240,6} 0x0",
                                          "\"Medium\" {120,19,240,6} 0x0",
                                          "\"Hard\" {120,35,240,6} 0x0"};
  EXPECT_EQ(layout.texts, texts);
}

// The drawn frame itself: black around the panel, the panel's pixels, the
// pointer at the selected line with the panel showing through its black.
TEST_F(DifficultyMenuTest, PixelsAt240x268) {
  HBITMAP panel = loadBitmap(instance, BMP_MENU_PANEL);
  HBITMAP pointer = loadBitmap(instance, BMP_MENU_POINTER);
  HDC pictureDC = CreateCompatibleDC(canvas.backBuffer());
  // Selects the picture only for the one read and then restores the old object, so a single DC can
  // serve both pictures in turn.
  auto pixelOf = [&](HBITMAP picture, int x, int y) {
    HGDIOBJ old = SelectObject(pictureDC, picture);
    const COLORREF c = GetPixel(pictureDC, x, y);
    SelectObject(pictureDC, old);
    return c;
  };

  resetWithItems(3);
  menu.handleKey(VK_UP); // "Hard", the pointer at (56, 119)
  // Filled with a colour other than black, so the black found around the panel must come from the
  // draw itself.
  gametest::paint(canvas.backBuffer(), RECT{0, 0, 240, 268}, RGB(9, 9, 9));
  menu.draw(RECT{0, 0, 240, 268}, canvas);
  HDC back = canvas.backBuffer();

  // Everything outside the panel is black.
  for (int y = 0; y < 268; y += 2) {
    for (int x = 0; x < 240; x += 2) {
      // The panel's area, from (26, 87) up to but not including (214, 181), is skipped here and
      // checked separately below.
      if (x >= 26 && x < 214 && y >= 87 && y < 181) {
        continue;
      }
      ASSERT_EQ(GetPixel(back, x, y), BLACK) << x << "," << y;
    }
  }
  // The panel's corners, away from the texts and the pointer.
  EXPECT_EQ(GetPixel(back, 26, 87), pixelOf(panel, 0, 0));
  EXPECT_EQ(GetPixel(back, 213, 180), pixelOf(panel, 187, 93));
  EXPECT_EQ(GetPixel(back, 26, 180), pixelOf(panel, 0, 93));
  // The pointer's lines: its own pixels where not black, the panel's where
  // black.
  int pointerPixels = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      const COLORREF p = pixelOf(pointer, x, y);
      // Converts a pointer pixel to panel coordinates: the pointer's corner at (56, 119) lies over
      // panel pixel (30, 32).
      const COLORREF expected =
          p == BLACK ? pixelOf(panel, 56 - 26 + x, 119 - 87 + y) : p;
      pointerPixels += p != BLACK;
      ASSERT_EQ(GetPixel(back, 56 + x, 119 + y), expected) << x << "," << y;
    }
  }
  // Guards against a pointer that is entirely black, with which the loop would only have compared
  // the panel with itself.
  EXPECT_GT(pointerPixels, 0);
  // The line of the first item shows the panel, not the pointer.
  for (int x = 0; x < 64; ++x) {
    // Row 90 would lie inside the pointer if it were drawn at the first item, which covers rows 87
    // to 102.
    ASSERT_EQ(GetPixel(back, 56 + x, 90), pixelOf(panel, 30 + x, 3)) << x;
  }
  // Item text begins at x = 120: some black ink there on each line.
  for (int line = 0; line < 3; ++line) {
    int ink = 0;
    // Each line owns 16 rows: 87 to 102 for the first item, 119 to 134 for the third.
    for (int y = 87 + 16 * line; y < 103 + 16 * line; ++y) {
      for (int x = 120; x < 214; ++x) {
        ink += GetPixel(back, x, y) == BLACK;
      }
    }
    EXPECT_GT(ink, 0) << "line " << line;
  }
  DeleteDC(pictureDC);
  DeleteObject(panel);
  DeleteObject(pointer);
}

} // namespace
