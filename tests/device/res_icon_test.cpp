// Icons: loading a group with all its images, the choice of image by size
// and depth, the masks, DrawIcon's system size, and the icon count.
#include "res_support.h"

#include "platform/res/icon.h"
#include "platform/res/modules.h"
#include "tests/data/test_resources.h"

namespace res_test {
namespace {

const COLORREF BACKGROUND = RGB(1, 2, 3);
const COLORREF WHITE = RGB(255, 255, 255);

// A memory DC with a 32-bit bitmap painted in the background colour.
class Canvas {
public:
  explicit Canvas(int size) : size_(size) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(BACKGROUND);
    RECT all{0, 0, size, size};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  int size() const { return size_; }

private:
  int size_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Which of the test icon's images was drawn at (x, y): its fill colour
// inside, white along its bottom row, its top-left corner and everything
// past its size left as the background. Empty when it was that image.
std::string checkDrawn(const Canvas &c, int x, int y,
                       const test_art::IconImageArt &art) {
  const int n = art.size;
  const COLORREF fill = colourOf(art.fill);
  struct Probe {
    int px, py;
    COLORREF expected;
    const char *what;
  } probes[] = {
      {x + test_art::CORNER, y + test_art::CORNER, fill, "inside"},
      {x + n - 1, y + n - 2, fill, "right edge"},
      {x + n / 2, y + n - 1, WHITE, "bottom row"},
      {x, y, BACKGROUND, "masked corner"},
      {x + test_art::CORNER - 1, y + test_art::CORNER - 1, BACKGROUND,
       "masked corner's last pixel"},
      {x + test_art::CORNER, y, fill, "beside the corner"},
      {x + n, y + n / 2, BACKGROUND, "right of the image"},
      {x + n / 2, y + n, BACKGROUND, "below the image"},
      {x - 1, y + n / 2, BACKGROUND, "left of the image"},
  };
  std::string out;
  for (const Probe &p : probes)
    if (p.px >= 0 && p.py >= 0 && p.px < c.size() && p.py < c.size() &&
        c.at(p.px, p.py) != p.expected)
      out += std::string(p.what) + " ";
  return out;
}

class IconTest : public ResTest {
protected:
  HICON load() { return LoadIconW(module, MAKEINTRESOURCE(IDI_TEST)); }
};

struct SizeCase {
  int size;
  int image; // index into test_art::ICON_IMAGES
  const char *rule;
};
// Cases print readably in the test list.
void PrintTo(const SizeCase &c, std::ostream *os) {
  *os << c.size << " px: " << c.rule;
}

// The images: 16 (8 bits), 32 (4 bits), 32 (32 bits), 48 (24 bits).
const SizeCase SIZES[] = {
    {16, 0, "exact"},
    {32, 2, "exact, the more colourful of two"},
    {48, 3, "exact"},
    {20, 2, "the nearest larger"},
    {33, 3, "the nearest larger"},
    {1, 0, "the nearest larger"},
    {0, 0, "the nearest larger"},
    {64, 3, "nothing larger: the nearest smaller"},
    {1000, 3, "nothing larger: the nearest smaller"},
};

class IconSize : public IconTest,
                 public ::testing::WithParamInterface<SizeCase> {};

TEST_P(IconSize, DrawsTheImageThatBestFits) {
  HICON icon = load();
  ASSERT_NE(icon, nullptr);
  Canvas canvas(72);
  ASSERT_TRUE(
      device::res::drawIconSized(canvas.dc(), 3, 2, icon, GetParam().size));
  EXPECT_EQ(checkDrawn(canvas, 3, 2, test_art::ICON_IMAGES[GetParam().image]),
            "")
      << GetParam().rule;
  DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconSize, ::testing::ValuesIn(SIZES),
                         [](const auto &info) {
                           return "Size" + std::to_string(info.param.size);
                         });

TEST_F(IconTest, DrawIconUsesTheSystemIconSize) {
  HICON icon = load();
  Canvas canvas(72);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 5, 6, icon));
  EXPECT_EQ(checkDrawn(canvas, 5, 6, test_art::ICON_IMAGES[2]), "");
  DestroyIcon(icon);
}

TEST_F(IconTest, DrawIconOnATallBarScreenTakesTheNearestToSixtyFour) {
  device::Options vga;
  vga.screenWidth = 480;
  vga.screenHeight = 640;
  device::startup::start(vga);
  module = device::startup::addModule(orvalis_program_resources,
                                      orvalis_program_resources_size, true);
  HICON icon = load();
  Canvas canvas(72);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(checkDrawn(canvas, 0, 0, test_art::ICON_IMAGES[3]), "");
  DestroyIcon(icon);
}

TEST_F(IconTest, DrawsClippedAtTheEdges) {
  HICON icon = load();
  Canvas canvas(40);
  ASSERT_TRUE(device::res::drawIconSized(canvas.dc(), -10, 30, icon, 32));
  EXPECT_EQ(canvas.at(0, 35), colourOf('B'));
  EXPECT_EQ(canvas.at(21, 35), colourOf('B'));
  EXPECT_EQ(canvas.at(22, 35), BACKGROUND);
  EXPECT_EQ(canvas.at(0, 29), BACKGROUND);
  DestroyIcon(icon);
}

TEST_F(IconTest, EachLoadIsAResourceUntilDestroyed) {
  const std::vector<int> before = liveCounts();
  HICON a = load();
  HICON b = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCE(IDI_TEST),
                                          IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(liveCounts()[3], before[3] + 2);
  EXPECT_EQ(device::res::liveResourceCount(), before[3] + 2);
  EXPECT_TRUE(DestroyIcon(a));
  EXPECT_FALSE(DestroyIcon(a));
  EXPECT_TRUE(DestroyIcon(b));
  EXPECT_EQ(liveCounts(), before);
}

TEST_F(IconTest, BadHandlesDrawNothing) {
  HICON icon = load();
  ASSERT_TRUE(DestroyIcon(icon));
  Canvas canvas(40);
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, nullptr));
  EXPECT_FALSE(device::res::drawIconSized(canvas.dc(), 0, 0, icon, 32));
  HICON live = load();
  EXPECT_FALSE(DrawIcon(nullptr, 0, 0, live));
  EXPECT_FALSE(DrawIcon(reinterpret_cast<HDC>(live), 0, 0, live));
  EXPECT_EQ(canvas.at(10, 10), BACKGROUND);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCE(IDB_PICTURE24)), nullptr);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCE(999)), nullptr);
  DestroyIcon(live);
}

// Choosing among images: sizes and depths.
struct ChoiceCase {
  int size;
  int best, nearest;
};

TEST(IconChoice, PrefersTheSizeThenMoreColours) {
  const std::vector<device::res::IconChoice> images = {
      {16, 4}, {16, 8}, {32, 4}, {48, 32}, {32, 24}};
  // 24 lies halfway between 16 and 32: the tie goes to the larger. From
  // 20 the nearest is 16, but the best fit is the larger 32.
  const ChoiceCase cases[] = {
      {16, 1, 1}, {32, 4, 4}, {48, 3, 3},  {24, 4, 4}, {20, 4, 1},
      {40, 3, 3}, {36, 3, 4}, {100, 3, 3}, {0, 1, 1},
  };
  for (const ChoiceCase &c : cases) {
    EXPECT_EQ(device::res::bestIconImage(images, c.size), c.best) << c.size;
    EXPECT_EQ(device::res::nearestIconImage(images, c.size), c.nearest)
        << c.size;
  }
  EXPECT_EQ(device::res::bestIconImage({}, 32), -1);
  EXPECT_EQ(device::res::nearestIconImage({}, 32), -1);
}

// Icons made for the cases the resource compiler does not make.
class MadeIcon : public IconTest {
protected:
  // A module whose icon group 1 lists `ids`, and RT_ICON images 1, 2, ...
  HICON loadMade(const std::vector<uint16_t> &ids,
                 const std::vector<Bytes> &images) {
    ResWriter w;
    for (size_t i = 0; i < images.size(); ++i)
      w.add(3, int(i + 1), 0x409, images[i]);
    w.add(14, 1, 0x409, iconGroup(ids));
    return LoadIconW(keep(w.bytes), MAKEINTRESOURCE(1));
  }
  // 8 x 8 at 32 bits, all red and opaque by its alpha.
  static Dib redIcon() {
    Dib d(8, 8, 32, 0, true);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        d.setPixel(x, y, RGB(255, 0, 0), 255);
    return d;
  }
  // A module of the image, which lives as long as the test.
  HINSTANCE keep(const Bytes &image) {
    made_.push_back(image);
    return addImage(made_.back());
  }
  std::vector<Bytes> made_; // moving a vector keeps its bytes in place
};

TEST_F(MadeIcon, AnAndMaskWinsOverTheAlpha) {
  Dib d = redIcon();
  d.setMasked(1, 1);
  d.setPixel(2, 2, RGB(255, 0, 0), 0); // no effect: the mask is not empty
  HICON icon = loadMade({1}, {d.bytes});
  Canvas canvas(10);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.at(1, 1), BACKGROUND);
  EXPECT_EQ(canvas.at(2, 2), RGB(255, 0, 0));
  DestroyIcon(icon);
}

TEST_F(MadeIcon, AlphaBelowHalfIsTransparent) {
  Dib d = redIcon();
  d.setPixel(1, 1, RGB(255, 0, 0), 127);
  d.setPixel(2, 2, RGB(255, 0, 0), 128);
  HICON icon = loadMade({1}, {d.bytes});
  Canvas canvas(10);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.at(1, 1), BACKGROUND);
  EXPECT_EQ(canvas.at(2, 2), RGB(255, 0, 0));
  DestroyIcon(icon);
}

TEST_F(MadeIcon, NoAlphaAndNoMaskIsOpaque) {
  Dib d(8, 8, 32, 0, true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      d.setPixel(x, y, RGB(0, 0, 255), 0);
  HICON icon = loadMade({1}, {d.bytes});
  Canvas canvas(10);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.at(7, 7), RGB(0, 0, 255));
  DestroyIcon(icon);
}

TEST_F(MadeIcon, UnreadableImagesAreLeftOut) {
  Dib good = redIcon();
  Dib cut = redIcon();
  cut.bytes.resize(cut.mask + 4); // the AND mask is cut short
  Dib bitmap(8, 8, 24);           // no room for a mask at all
  HICON icon = loadMade({1, 2, 3, 7}, {cut.bytes, good.bytes, bitmap.bytes});
  ASSERT_NE(icon, nullptr);
  Canvas canvas(10);
  ASSERT_TRUE(device::res::drawIconSized(canvas.dc(), 0, 0, icon, 8));
  EXPECT_EQ(canvas.at(4, 4), RGB(255, 0, 0));
  DestroyIcon(icon);
}

TEST_F(MadeIcon, ImagesPastTheLargestIconSizeAreLeftOut) {
  Dib huge(257, 257, 1, 2, true);
  EXPECT_EQ(loadMade({1}, {huge.bytes}), nullptr);
  Dib largest(256, 256, 1, 2, true);
  largest.setColour(0, RGB(0, 255, 0));
  HICON icon = loadMade({1}, {largest.bytes});
  ASSERT_NE(icon, nullptr);
  Canvas canvas(10);
  ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
  EXPECT_EQ(canvas.at(9, 9), RGB(0, 255, 0));
  DestroyIcon(icon);
}

TEST_F(MadeIcon, BrokenGroupsGiveNull) {
  const std::vector<int> before = liveCounts();
  Dib good = redIcon();
  EXPECT_EQ(loadMade({2}, {good.bytes}), nullptr); // image missing
  EXPECT_EQ(loadMade({}, {good.bytes}), nullptr);  // no images
  Dib cut = redIcon();
  cut.bytes.resize(100);
  EXPECT_EQ(loadMade({1}, {cut.bytes}), nullptr); // none readable
  // A count larger than the directory, and a cursor group.
  for (auto breakIt :
       {+[](Bytes &g) { set16(g, 4, 2); }, +[](Bytes &g) { set16(g, 2, 2); },
        +[](Bytes &g) { g.resize(5); }}) {
    Bytes group = iconGroup({1});
    breakIt(group);
    ResWriter w;
    w.add(3, 1, 0x409, good.bytes).add(14, 1, 0x409, group);
    EXPECT_EQ(LoadIconW(keep(w.bytes), MAKEINTRESOURCE(1)), nullptr);
  }
  EXPECT_EQ(liveCounts(), before);
}

} // namespace
} // namespace res_test
