// A scalable face at one pixel size, rendered as the handset renders text:
// monochrome, hinted for it, no smoothing. Keeps each glyph it has drawn.
// Without a usable face it still gives metrics, and its glyphs are empty.
// The glyphs come from the build's GlyphSource (font_source.h).
#pragma once

#include "platform/gdi/font_source.h"

#include <memory>
#include <unordered_map>

namespace device {

class FontFace {
public:
  using Glyph = FontGlyph;

  FontFace(int pixelSize, bool bold);
  ~FontFace();
  FontFace(const FontFace &) = delete;
  FontFace &operator=(const FontFace &) = delete;

  bool hasFace() const { return source_ != nullptr; }
  int pixelSize() const { return pixelSize_; }
  bool bold() const { return bold_; }

  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int lineHeight() const { return ascent_ + descent_; }
  // The average width of the letters, as dialog units count it.
  int averageCharWidth() const { return averageWidth_; }
  // Where an underline goes: rows below the baseline, and how thick.
  int underlineOffset() const { return underlineOffset_; }
  int underlineThickness() const { return underlineThickness_; }

  // Control characters have no ink and no advance.
  const Glyph &glyph(char32_t c);
  int advance(char32_t c) { return glyph(c).advance; }

private:
  int pixelSize_;
  bool bold_;
  std::unique_ptr<GlyphSource> source_;
  int ascent_ = 0;
  int descent_ = 0;
  int averageWidth_ = 0;
  int underlineOffset_ = 1;
  int underlineThickness_ = 1;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace device
