#include "platform/gdi/font_face.h"

#include <algorithm>

namespace device {

FontFace::FontFace(int pixelSize, bool bold)
    : pixelSize_(std::clamp(pixelSize, 1, 512)), bold_(bold) {
  // Metrics for the case of no face at all: text then measures as blank.
  ascent_ = pixelSize_ - pixelSize_ / 5;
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

const FontFace::Glyph &FontFace::glyph(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end())
    return it->second;
  Glyph &g = glyphs_[c];
  if (source_ && c >= 0x20)
    source_->render(c, g);
  return g;
}

} // namespace device
