// The browser build's glyph source over a small table: the glyphs it holds
// by code, the face's missing glyph for any other character, and no face
// at a size or weight the table lacks.
#include "platform/gdi/font_source.h"
#include "platform/gdi/font_table.h"

#include <gtest/gtest.h>

namespace device::gdi {

// Two faces: 10 pixels regular with "A", "B" and "~", its missing glyph a
// 2 x 2 box; 10 pixels bold with only "A".
const TableFace FONT_TABLE_FACES[] = {
    {10, false, 8, 3, 1, 1, 0, 3, 3},
    {10, true, 9, 2, 2, 1, 4, 1, 5},
};
const size_t FONT_TABLE_FACE_COUNT = 2;
const TableGlyph FONT_TABLE_GLYPHS[] = {
    {'A', 0, 7, 5, 7, 1, 6, 0},  {'B', 1, 7, 4, 7, 1, 6, 7},
    {'~', 0, 4, 5, 2, 1, 6, 14}, {0x10FFFF, 1, 2, 2, 2, 1, 4, 16},
    {'A', 0, 8, 6, 8, 1, 7, 18}, {0x10FFFF, 0, 0, 0, 0, 0, 5, 26},
};
const uint8_t FONT_TABLE_BITS[] = {
    0x20, 0x50, 0x88, 0xF8, 0x88, 0x88, 0x88,       // A
    0xE0, 0x90, 0x90, 0xE0, 0x90, 0x90, 0xE0,       // B
    0x68, 0xB0,                                     // ~
    0xC0, 0xC0,                                     // the missing glyph
    0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0xCC, // bold A
};

namespace {

gdi::FontGlyph render(gdi::GlyphSource &source, char32_t c) {
  gdi::FontGlyph g;
  source.render(c, g);
  return g;
}

TEST(FontTable, GivesTheGlyphsItHoldsWithTheirBitsAndPlaces) {
  std::unique_ptr<gdi::GlyphSource> regular = gdi::openGlyphSource(10, false);
  ASSERT_TRUE(regular);
  struct Case {
    char32_t c;
    int left, top, width, rows, advance;
    uint8_t firstRow, lastRow;
  } cases[] = {{U'A', 0, 7, 5, 7, 6, 0x20, 0x88},
               {U'B', 1, 7, 4, 7, 6, 0xE0, 0xE0},
               {U'~', 0, 4, 5, 2, 6, 0x68, 0xB0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(uint32_t(c.c));
    gdi::FontGlyph g = render(*regular, c.c);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.rows, c.rows);
    EXPECT_EQ(g.advance, c.advance);
    ASSERT_EQ(g.bits.size(), size_t(g.rows));
    EXPECT_EQ(g.bits.front(), c.firstRow);
    EXPECT_EQ(g.bits.back(), c.lastRow);
  }
}

TEST(FontTable, DrawsACharacterItLacksAsTheFacesMissingGlyph) {
  std::unique_ptr<gdi::GlyphSource> regular = gdi::openGlyphSource(10, false);
  ASSERT_TRUE(regular);
  // Between its codes, before the first, past the last, far beyond.
  for (char32_t c : {U'C', U' ', U'\u00E9', U'\u4E00', char32_t(0x1F600)}) {
    SCOPED_TRACE(uint32_t(c));
    gdi::FontGlyph g = render(*regular, c);
    EXPECT_EQ(g.width, 2);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.advance, 4);
    EXPECT_EQ(g.bits, (std::vector<uint8_t>{0xC0, 0xC0}));
  }
  // Each face has its own: the bold one's is blank with an advance.
  std::unique_ptr<gdi::GlyphSource> bold = gdi::openGlyphSource(10, true);
  ASSERT_TRUE(bold);
  gdi::FontGlyph g = render(*bold, U'B');
  EXPECT_TRUE(g.bits.empty());
  EXPECT_EQ(g.advance, 5);
  EXPECT_EQ(render(*bold, U'A').bits.size(), 8u);
}

TEST(FontTable, HasNoFaceAtASizeOrWeightItLacksAndGivesEachItsMetrics) {
  EXPECT_FALSE(gdi::openGlyphSource(11, false));
  EXPECT_FALSE(gdi::openGlyphSource(9, true));
  gdi::FaceMetrics regular = gdi::openGlyphSource(10, false)->metrics();
  EXPECT_EQ(regular.ascent, 8);
  EXPECT_EQ(regular.descent, 3);
  EXPECT_EQ(regular.underlineOffset, 1);
  gdi::FaceMetrics bold = gdi::openGlyphSource(10, true)->metrics();
  EXPECT_EQ(bold.ascent, 9);
  EXPECT_EQ(bold.descent, 2);
  EXPECT_EQ(bold.underlineOffset, 2);
}

} // namespace
} // namespace device::gdi
