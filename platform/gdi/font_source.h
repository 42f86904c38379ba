// Where a face's glyphs come from: the seam between the text code, which
// is the same in every build, and what draws the glyphs. The desktop and
// headless builds render them with FreeType from the system's font file
// (font_freetype.cpp); the browser build, which has no FreeType, reads them
// from a table that the desktop build's FreeType code drew at build time
// from the same file (font_table.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace device::gdi {

struct FontGlyph {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0; // columns
  int rows = 0;
  int pitch = 0; // bytes a row, 1 bit a pixel, most significant first
  int advance = 0;
  std::vector<uint8_t> bits;
  bool ink(int x, int y) const {
    return (bits[size_t(y) * size_t(pitch) + size_t(x >> 3)] >> (7 - (x & 7))) &
           1;
  }
};

struct FaceMetrics {
  int ascent = 0;
  int descent = 0;
  int underlineOffset = 1; // rows below the baseline
  int underlineThickness = 1;
};

class GlyphSource {
public:
  virtual ~GlyphSource() = default;
  virtual FaceMetrics metrics() const = 0;
  // The glyph of a character of U+0020 or above; a character the face
  // lacks gets the face's missing glyph, as the font file draws it.
  virtual void render(char32_t c, FontGlyph &out) = 0;
};

// The face at this pixel size and weight; null when the build has none
// (no scalable face on the system, or a size the table does not hold).
std::unique_ptr<GlyphSource> openGlyphSource(int pixelSize, bool bold);

} // namespace device::gdi
