// The glyph source of the browser build: the table drawn at build time
// (font_table.h). A face the table lacks is no face; a character it lacks
// gets the face's missing glyph, as FreeType draws it from the font file.
#include "platform/gdi/font_table.h"
#include "platform/gdi/font_source.h"

#include <algorithm>

namespace device::gdi {

namespace {

class TableSource final : public GlyphSource {
public:
  explicit TableSource(const TableFace &face) : face_(face) {}

  FaceMetrics metrics() const override {
    return FaceMetrics{face_.ascent, face_.descent, face_.underlineOffset,
                       face_.underlineThickness};
  }

  void render(char32_t c, FontGlyph &out) override {
    const TableGlyph *begin = FONT_TABLE_GLYPHS + face_.first;
    const TableGlyph *end = begin + face_.count;
    const TableGlyph *g = std::lower_bound(
        begin, end, uint32_t(c),
        [](const TableGlyph &a, uint32_t code) { return a.code < code; });
    if (g == end || g->code != uint32_t(c))
      g = FONT_TABLE_GLYPHS + face_.missing;
    out.left = g->left;
    out.top = g->top;
    out.width = g->width;
    out.rows = g->rows;
    out.pitch = g->pitch;
    out.advance = g->advance;
    const uint8_t *bits = FONT_TABLE_BITS + g->bits;
    out.bits.assign(bits, bits + size_t(g->pitch) * g->rows);
  }

private:
  const TableFace &face_;
};

} // namespace

std::unique_ptr<GlyphSource> openGlyphSource(int pixelSize, bool bold) {
  for (size_t i = 0; i < FONT_TABLE_FACE_COUNT; ++i) {
    const TableFace &f = FONT_TABLE_FACES[i];
    if (f.pixelSize == pixelSize && f.bold == bold)
      return std::make_unique<TableSource>(f);
  }
  return nullptr;
}

} // namespace device::gdi
