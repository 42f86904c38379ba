/*
 * Holds one font size and weight: its metrics, and its glyphs as horizontal runs of ink. The
 * constructor opens a glyph source and takes the metrics from it, or keeps estimates when there is
 * none. lookUp renders a character on first use and keeps the result.
 */
#include "platform/gdi/font_face.h"

#include <algorithm>

namespace device::gdi {

FontFace::FontFace(int pixelSize, bool bold)
    : pixelSize_(std::clamp(pixelSize, 1, 512)), bold_(bold) {
  // Metrics for the case of no face at all: text then measures as blank.
  ascent_ = pixelSize_ - pixelSize_ / 5;
  // At 16 pixels the estimates are ascent 13, descent 4 and average width 8.
  descent_ = pixelSize_ / 5 + 1;
  averageWidth_ = std::max(1, pixelSize_ / 2);

  source_ = openGlyphSource(pixelSize_, bold);
  if (!source_)
    return;
  FaceMetrics m = source_->metrics();
  ascent_ = m.ascent;
  descent_ = m.descent;
  underlineOffset_ = m.underlineOffset;
  underlineThickness_ = m.underlineThickness;
  // As dialog units count it: the letters' total width over 52, rounded.
  int total = 0;
  for (char32_t c = U'A'; c <= U'Z'; ++c)
    total += advance(c) + advance(c - U'A' + U'a');
  averageWidth_ = std::max(1, (total + 26) / 52);
}

FontFace::~FontFace() = default;

const FontFace::Glyph &FontFace::lookUp(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end())
    return it->second;
  // The entry is made first, so a control character, or any character without a source, stays as a
  // blank glyph and is not tried again.
  Glyph &g = glyphs_[c];
  if (source_ && c >= 0x20)
    render(c, g);
  // This points into glyphs_, whose elements must therefore never move.
  if (c < ASCII)
    ascii_[c] = &g;
  return g;
}

void FontFace::render(char32_t c, Glyph &out) {
  FontGlyph g;
  source_->render(c, g);
  out.left = g.left;
  out.top = g.top;
  out.width = g.width;
  out.rows = g.rows;
  out.advance = g.advance;
  if (g.bits.empty())
    return;
  for (int y = 0; y < g.rows; ++y) {
    int x = 0;
    // A row with ink at 2, 3 and 5 gives the runs 2 to 4 and 5 to 6, ends exclusive.
    while (x < g.width) {
      while (x < g.width && !g.ink(x, y))
        ++x;
      int start = x;
      while (x < g.width && g.ink(x, y))
        ++x;
      if (x > start)
        out.runs.push_back(Run{y, start, x});
    }
  }
}

} // namespace device::gdi
