// The kept glyphs: a store read back draws every glyph as FreeType drew it
// without drawing one itself; a file that is cut short, of another format,
// damaged, or kept for another font file or another renderer is no file,
// and the glyphs are drawn afresh, the same as with no file at all.
#include "platform/gdi/font_cache.h"
#include "platform/gdi/font_finder.h"
#include "platform/gdi/glyph_cache.h"
#include "tests/support/path_state.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using device::gdi::FontFile;
using device::gdi::FontGlyph;
using device::gdi::GlyphStore;

// Letters, spaces, characters outside ASCII and one no font maps; some
// twice, which the renderer draws once.
const std::u32string TEXT = U"Easy Hard 0123 \u00e9\u2192\U0010FFFD";
const size_t DISTINCT = std::set<char32_t>(TEXT.begin(), TEXT.end()).size();

struct Drawn {
  device::gdi::FaceMetrics metrics;
  std::vector<FontGlyph> glyphs;
};

Drawn draw(GlyphStore &store, const FontFile &file, bool bold = false) {
  Drawn out;
  std::unique_ptr<device::gdi::GlyphSource> face = store.open(file, 13, bold);
  if (!face)
    return out;
  out.metrics = face->metrics();
  for (char32_t c : TEXT) {
    out.glyphs.emplace_back();
    face->render(c, out.glyphs.back());
  }
  return out;
}

void expectSame(const Drawn &got, const Drawn &want) {
  EXPECT_EQ(got.metrics.ascent, want.metrics.ascent);
  EXPECT_EQ(got.metrics.descent, want.metrics.descent);
  EXPECT_EQ(got.metrics.underlineOffset, want.metrics.underlineOffset);
  EXPECT_EQ(got.metrics.underlineThickness, want.metrics.underlineThickness);
  ASSERT_EQ(got.glyphs.size(), want.glyphs.size());
  for (size_t i = 0; i < got.glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    const FontGlyph &a = got.glyphs[i], &b = want.glyphs[i];
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.pitch, b.pitch);
    EXPECT_EQ(a.advance, b.advance);
    EXPECT_EQ(a.bits, b.bits);
  }
}

class GlyphCacheTest : public testing::Test {
protected:
  void SetUp() override {
    std::optional<FontFile> system = device::gdi::findSansFont(false);
    std::optional<FontFile> heavy = device::gdi::findSansFont(true);
    ASSERT_TRUE(system && heavy) << "no scalable font on this machine";
    // Copies of our own, so that a case may replace one.
    regular_ = *system;
    regular_.path = scratch_ / "regular.ttf";
    std::filesystem::copy_file(system->path, regular_.path);
    heavy_ = *heavy;
    heavy_.path = scratch_ / "bold.ttf";
    std::filesystem::copy_file(heavy->path, heavy_.path);
    file_ = scratch_ / "cache/orvalis/glyphs";
  }

  testsupport::ScratchFolder scratch_;
  FontFile regular_, heavy_;
  std::string file_;
};

TEST_F(GlyphCacheTest, AStoreReadBackDrawsWhatFreeTypeDrewWithoutIt) {
  GlyphStore first(file_);
  const Drawn drawn = draw(first, regular_);
  ASSERT_EQ(drawn.glyphs.size(), TEXT.size());
  EXPECT_EQ(first.drawn(), DISTINCT);
  ASSERT_TRUE(first.keep());
  const std::string kept = testsupport::readWhole(file_);
  ASSERT_FALSE(kept.empty());

  GlyphStore second(file_);
  expectSame(draw(second, regular_), drawn);
  EXPECT_EQ(second.drawn(), 0u) << "a kept glyph was drawn again";
  ASSERT_TRUE(second.keep());
  EXPECT_EQ(testsupport::readWhole(file_), kept) << "nothing new, yet written";

  // A face not kept is drawn, and kept beside the others.
  GlyphStore third(file_);
  const Drawn bold = draw(third, regular_, true);
  EXPECT_EQ(third.drawn(), DISTINCT);
  ASSERT_TRUE(third.keep());
  GlyphStore fourth(file_);
  expectSame(draw(fourth, regular_), drawn);
  expectSame(draw(fourth, regular_, true), bold);
  EXPECT_EQ(fourth.drawn(), 0u);
}

TEST_F(GlyphCacheTest, AFileThatDoesNotHoldIsNoFileAtAll) {
  // What FreeType draws with no file at all.
  GlyphStore fresh(scratch_ / "none");
  const Drawn wanted = draw(fresh, regular_);
  ASSERT_EQ(fresh.drawn(), DISTINCT);
  const std::string extra = scratch_ / "extra.ttf";

  const struct {
    const char *name;
    // Makes the fault: given the kept file's bytes, writes what stands.
    std::function<void(const std::string &)> make;
  } cases[] = {
      {"cut short",
       [&](const std::string &kept) {
         testsupport::writeWhole(file_, kept.substr(0, kept.size() - 7));
       }},
      {"cut to its first line",
       [&](const std::string &kept) {
         testsupport::writeWhole(file_, kept.substr(0, kept.find('\n') + 1));
       }},
      {"another format",
       [&](std::string kept) {
         kept[kept.find('1')] = '0';
         testsupport::writeWhole(file_, kept);
       }},
      {"a byte of a glyph changed",
       [&](std::string kept) {
         kept[kept.size() - 3] ^= 0x10;
         testsupport::writeWhole(file_, kept);
       }},
      {"kept for another font file at the same path",
       // The bold face's glyphs, kept when the path held the bold file.
       [&](const std::string &) {
         std::filesystem::rename(regular_.path, extra);
         std::filesystem::copy_file(heavy_.path, regular_.path);
         std::filesystem::remove(file_);
         GlyphStore other(file_);
         draw(other, regular_);
         other.keep();
         std::filesystem::remove(regular_.path);
         std::filesystem::rename(extra, regular_.path);
       }},
      {"drawn under another loader setting",
       [&](const std::string &) {
         testsupport::ScopedEnv env("LD_LIBRARY_PATH", "/nowhere");
         GlyphStore other(file_);
         draw(other, regular_);
         other.keep();
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file_);
    {
      GlyphStore keeper(file_);
      draw(keeper, regular_);
      ASSERT_TRUE(keeper.keep());
    }
    c.make(testsupport::readWhole(file_));
    GlyphStore store(file_);
    expectSame(draw(store, regular_), wanted);
    EXPECT_EQ(store.drawn(), DISTINCT) << "a glyph came from the file";
    // And the file is put right for the next start.
    ASSERT_TRUE(store.keep());
    GlyphStore next(file_);
    expectSame(draw(next, regular_), wanted);
    EXPECT_EQ(next.drawn(), 0u);
  }
}

} // namespace
