// The glyph table of the browser build: the faces and sizes the programs
// draw, rasterised at build time by the desktop build's FreeType code
// (tools/font_table) into a generated source. font_table.cpp reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace device::gdi {

struct TableGlyph {
  uint32_t code;
  int16_t left, top;
  uint16_t width, rows, pitch;
  int16_t advance;
  uint32_t bits; // where its rows start in FONT_TABLE_BITS
};

struct TableFace {
  uint16_t pixelSize;
  bool bold;
  int16_t ascent, descent, underlineOffset, underlineThickness;
  uint32_t first, count; // its glyphs in FONT_TABLE_GLYPHS, by code
  uint32_t missing;      // the glyph it draws for a character it lacks
};

extern const TableFace FONT_TABLE_FACES[];
extern const size_t FONT_TABLE_FACE_COUNT;
extern const TableGlyph FONT_TABLE_GLYPHS[];
extern const uint8_t FONT_TABLE_BITS[];

} // namespace device::gdi
