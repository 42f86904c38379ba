// A scalable face at one pixel size, rendered as the handset renders text:
// monochrome, hinted for it, no smoothing. Keeps each glyph it has drawn.
// Without a usable face it still gives metrics, and its glyphs are empty.
// The glyphs come from the build's GlyphSource (font_source.h).
#pragma once

#include "platform/gdi/font_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace device::gdi {

class FontFace {
public:
  // A row's stretch of ink, columns [from, to) of row y of the glyph.
  struct Run {
    int y;
    int from;
    int to;
  };
  struct Glyph {
    int left = 0;  // from the pen position to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0; // columns
    int rows = 0;
    int advance = 0;
    // The ink, row by row and left to right: found once, when the glyph is
    // rendered, so that drawing it fills spans without reading bits.
    std::vector<Run> runs;
  };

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

  // Control characters have no ink and no advance. The first 128 are found
  // without a lookup: nearly every character the program draws is one.
  const Glyph &glyph(char32_t c) {
    if (c < ASCII && ascii_[c])
      return *ascii_[c];
    return lookUp(c);
  }
  int advance(char32_t c) { return glyph(c).advance; }

private:
  static constexpr char32_t ASCII = 128;
  const Glyph &lookUp(char32_t c);
  // The source's glyph, with its ink turned into runs.
  void render(char32_t c, Glyph &out);

  int pixelSize_;
  bool bold_;
  std::unique_ptr<GlyphSource> source_;
  int ascent_ = 0;
  int descent_ = 0;
  int averageWidth_ = 0;
  int underlineOffset_ = 1;
  int underlineThickness_ = 1;
  // The map's nodes stay where they are, so ascii_ may point into it.
  std::unordered_map<char32_t, Glyph> glyphs_;
  const Glyph *ascii_[ASCII] = {};
};

} // namespace device::gdi
