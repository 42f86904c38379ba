#include "platform/gdi/font_face.h"

#include "platform/gdi/font_finder.h"
#include "platform/gdi/font_open.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace device::gdi {

namespace {

int ceil26_6(FT_Pos v) { return int((v + 63) >> 6); }
int round26_6(FT_Pos v) { return int((v + 32) >> 6); }

} // namespace

FontFace::FontFace(int pixelSize, bool bold)
    : pixelSize_(std::clamp(pixelSize, 1, 512)), bold_(bold) {
  // Metrics for the case of no face at all: text then measures as blank.
  ascent_ = pixelSize_ - pixelSize_ / 5;
  descent_ = pixelSize_ / 5 + 1;
  averageWidth_ = std::max(1, pixelSize_ / 2);

  std::optional<FontFile> file = findSansFont(bold);
  if (!file)
    return;
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return;
  }
  face_ = openFontFace(library_, *file);
  if (!face_ || FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize_)) != 0) {
    if (face_)
      FT_Done_Face(face_);
    face_ = nullptr;
    return;
  }
  synthesiseBold_ = bold && !file->bold;

  const FT_Size_Metrics &m = face_->size->metrics;
  ascent_ = ceil26_6(m.ascender);
  descent_ = ceil26_6(-m.descender);
  if (FT_IS_SCALABLE(face_) && face_->units_per_EM > 0) {
    double scale = double(pixelSize_) / face_->units_per_EM;
    underlineOffset_ =
        std::max(1, int(std::lround(-face_->underline_position * scale)));
    underlineThickness_ =
        std::max(1, int(std::lround(face_->underline_thickness * scale)));
  }
  // As dialog units count it: the letters' total width over 52, rounded.
  int total = 0;
  for (char32_t c = U'A'; c <= U'Z'; ++c)
    total += advance(c) + advance(c - U'A' + U'a');
  averageWidth_ = std::max(1, (total + 26) / 52);
}

FontFace::~FontFace() {
  glyphs_.clear();
  if (face_)
    FT_Done_Face(face_);
  if (library_)
    FT_Done_FreeType(library_);
}

const FontFace::Glyph &FontFace::lookUp(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end())
    return it->second;
  Glyph &g = glyphs_[c];
  if (face_ && c >= 0x20)
    render(c, g);
  if (c < ASCII)
    ascii_[c] = &g;
  return g;
}

void FontFace::render(char32_t c, Glyph &out) {
  FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(c));
  FT_Int32 flags = FT_LOAD_TARGET_MONO;
  if (!synthesiseBold_)
    flags |= FT_LOAD_RENDER;
  else
    flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face_, index, flags) != 0)
    return;
  FT_GlyphSlot slot = face_->glyph;
  if (synthesiseBold_) {
    FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
      return;
  }
  out.advance = round26_6(slot->advance.x);
  const FT_Bitmap &b = slot->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO || b.rows == 0 || b.width == 0)
    return;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = int(b.width);
  out.rows = int(b.rows);
  int pitch = std::abs(b.pitch);
  for (int y = 0; y < out.rows; ++y) {
    // A negative pitch means the rows run upwards in memory.
    const unsigned char *row =
        b.pitch >= 0 ? b.buffer + size_t(y) * size_t(b.pitch)
                     : b.buffer + size_t(out.rows - 1 - y) * size_t(pitch);
    auto ink = [row](int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; };
    int x = 0;
    while (x < out.width) {
      while (x < out.width && !ink(x))
        ++x;
      int start = x;
      while (x < out.width && ink(x))
        ++x;
      if (x > start)
        out.runs.push_back(Run{y, start, x});
    }
  }
}

} // namespace device::gdi
