// The glyph renderer of the desktop and headless builds: the system's sans
// face, found through fontconfig and rendered by FreeType. It is the font
// module's (font_module.h); the device keeps what it draws in the glyph
// cache (glyph_cache.h).
#include "platform/gdi/font_module.h"
#include "platform/gdi/font_open.h"

#include <dlfcn.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace device::gdi {

namespace {

// FreeType measures in 1/64 pixel, so adding 63 before the shift rounds any fraction up: 64 gives
// 1 and 65 gives 2.
int ceil26_6(FT_Pos v) { return int((v + 63) >> 6); }
int round26_6(FT_Pos v) { return int((v + 32) >> 6); }

// Owns the library and the face, whose pixel size must already be set, since metrics() reads the
// face's current size.
class FreeTypeSource final : public GlyphSource {
public:
  FreeTypeSource(FT_Library library, FT_Face face, int pixelSize,
                 bool synthesiseBold)
      : library_(library), face_(face), pixelSize_(pixelSize),
        synthesiseBold_(synthesiseBold) {}
  ~FreeTypeSource() override {
    // The face goes first: closing the library also frees the faces still open in it, and face_
    // would then dangle.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FreeTypeSource(const FreeTypeSource &) = delete;
  FreeTypeSource &operator=(const FreeTypeSource &) = delete;

  FaceMetrics metrics() const override {
    FaceMetrics out;
    const FT_Size_Metrics &m = face_->size->metrics;
    out.ascent = ceil26_6(m.ascender);
    // FreeType's descender is negative below the baseline, so it is negated before rounding up:
    // -181 becomes 181/64, which gives 3 rows.
    out.descent = ceil26_6(-m.descender);
    if (FT_IS_SCALABLE(face_) && face_->units_per_EM > 0) {
      // Underline values are in font units. With 2048 units to the em at 12 pixels, a position of
      // -130 scales to 0.76 and rounds to 1; the floor of 1 keeps the line visible at small sizes.
      double scale = double(pixelSize_) / face_->units_per_EM;
      out.underlineOffset =
          std::max(1, int(std::lround(-face_->underline_position * scale)));
      out.underlineThickness =
          std::max(1, int(std::lround(face_->underline_thickness * scale)));
    }
    return out;
  }

  void render(char32_t c, FontGlyph &out) override {
    FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(c));
    FT_Int32 flags = FT_LOAD_TARGET_MONO;
    // An ordinary glyph is rendered as it loads. One to be made bold must stay an outline until it
    // has been thickened, so rendering waits and embedded bitmaps are refused.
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
    // Read after emboldening, which can widen the advance, and before the check for ink, so that a
    // space still moves the pen.
    out.advance = round26_6(slot->advance.x);
    const FT_Bitmap &b = slot->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO || b.rows == 0 || b.width == 0)
      return;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = int(b.width);
    out.rows = int(b.rows);
    out.pitch = std::abs(b.pitch);
    out.bits.resize(size_t(out.pitch) * size_t(out.rows));
    for (int y = 0; y < out.rows; ++y) {
      // A negative pitch means the rows run upwards in memory.
      const unsigned char *src =
          b.pitch >= 0
              ? b.buffer + size_t(y) * size_t(b.pitch)
              : b.buffer + size_t(out.rows - 1 - y) * size_t(out.pitch);
      std::memcpy(out.bits.data() + size_t(y) * size_t(out.pitch), src,
                  size_t(out.pitch));
    }
  }

private:
  FT_Library library_;
  FT_Face face_;
  int pixelSize_;
  bool synthesiseBold_;
};

} // namespace

std::unique_ptr<GlyphSource> openFreeTypeFace(const FontFile &file,
                                              int pixelSize, bool bold) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    return nullptr;
  FT_Face face = openFontFace(library, file);
  // Until the source is built, both handles belong to this function, so a failure has to free them
  // here.
  if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
    if (face)
      FT_Done_Face(face);
    FT_Done_FreeType(library);
    return nullptr;
  }
  return std::make_unique<FreeTypeSource>(library, face, pixelSize,
                                          bold && !file.bold);
}

namespace {

// Names the shared object that holds FT_Init_FreeType, then the version. The glyph cache cuts this
// text at its last space, so the version must hold none; a path may. What cannot be found stays
// "-" or 0.0.0.
std::string renderer() {
  std::string path = "-";
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&FT_Init_FreeType), &info) &&
      info.dli_fname)
    path = info.dli_fname;
  FT_Library library = nullptr;
  FT_Int major = 0, minor = 0, patch = 0;
  if (FT_Init_FreeType(&library) == 0) {
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
  }
  return path + " " + std::to_string(major) + "." + std::to_string(minor) +
         "." + std::to_string(patch);
}

// The entries are matched by position, so they must follow the order of FontModule's members.
const FontModule MODULE{askFontconfig, fontOpens, openFreeTypeFace, renderer};

} // namespace

} // namespace device::gdi

// The module's one way in (FONT_MODULE_ENTRY).
extern "C" const device::gdi::FontModule *orvalis_font_module();
extern "C" const device::gdi::FontModule *orvalis_font_module() {
  return &device::gdi::MODULE;
}
