/*
 * Paints a centred caption into an SDL surface from a small table of bitmap letters, and
 * separately halves the brightness of a rectangle. Both functions change only the surface's
 * pixels; sending them to the window is left to the caller.
 */
#include "platform/desktop/sdl_caption.h"

#include <algorithm>
#include <cstdint>

namespace device::desktop {

namespace {

constexpr int GLYPH_W = 5, GLYPH_H = 7, GAP = 1, MARGIN = 3;

struct Glyph {
  char c;
  uint8_t rows[GLYPH_H]; // the low five bits, leftmost first
};

// Only the letters the captions use.
constexpr Glyph GLYPHS[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
};

const Glyph *glyphFor(char c) {
  for (const Glyph &g : GLYPHS)
    if (g.c == c)
      return &g;
  return nullptr; // a space, or a letter the captions do not use
}

} // namespace

void dimArea(SDL_Surface *s, const SDL_Rect &area) {
  // The loop below works on 32-bit words. The depth is tested before locking, so neither early
  // return leaves a lock held.
  if (s->format->BytesPerPixel != 4 ||
      (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0))
    return;
  SDL_Rect r;
  SDL_Rect all{0, 0, s->w, s->h};
  // These are raw writes that SDL does not clip, so the area is first cut to the surface.
  if (SDL_IntersectRect(&area, &all, &r)) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      auto *row = reinterpret_cast<uint32_t *>(
          static_cast<uint8_t *>(s->pixels) + size_t(y) * size_t(s->pitch));
      // The shift drops each byte's lowest bit into the byte below, and the mask removes it:
      // 0x00FF0180 becomes 0x007F80C0, then 0x007F0040.
      for (int x = r.x; x < r.x + r.w; ++x)
        row[x] = (row[x] >> 1) & 0x7F7F7F7Fu;
    }
  }
  if (SDL_MUSTLOCK(s))
    SDL_UnlockSurface(s);
}

void drawCaption(SDL_Surface *s, const SDL_Rect &area, std::string_view text,
                 int scale) {
  scale = std::max(scale, 1);
  // No gap follows the last letter: "PAUSED" takes 6 * 6 - 1 = 35 columns, so at scale 2 the band
  // is 82 by 26 pixels.
  int width = int(text.size()) * (GLYPH_W + GAP) - GAP;
  int w = (width + 2 * MARGIN) * scale, h = (GLYPH_H + 2 * MARGIN) * scale;
  SDL_Rect band{area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
  SDL_FillRect(s, &band, SDL_MapRGB(s->format, 0x20, 0x20, 0x20));
  Uint32 white = SDL_MapRGB(s->format, 0xFF, 0xFF, 0xFF);
  int x = band.x + MARGIN * scale;
  for (char c : text) {
    if (const Glyph *g = glyphFor(c))
      for (int row = 0; row < GLYPH_H; ++row)
        for (int col = 0; col < GLYPH_W; ++col)
          if (g->rows[row] & (0x10 >> col)) {
            SDL_Rect dot{x + col * scale, band.y + (MARGIN + row) * scale,
                         scale, scale};
            SDL_FillRect(s, &dot, white);
          }
    // Characters without a glyph advance too, keeping the text in step with the width computed
    // above.
    x += (GLYPH_W + GAP) * scale;
  }
}

} // namespace device::desktop
