// How DrawTextW breaks a text into lines: line breaks, '&' prefixes, word
// wrapping, tab stops and the end ellipsis. Measures only; drawing is
// text.cpp's.
#pragma once

#include "platform/winapi.h"

#include <string>
#include <vector>

namespace device::gdi {

class FontFace;

struct TextLine {
  std::wstring text;            // as drawn: prefixes removed
  std::vector<bool> underlined; // per character of text
  int width = 0;                // pixels, tabs expanded when asked
};

struct TextLayout {
  std::vector<TextLine> lines;
  int width = 0; // of the widest line
  int lineHeight = 0;
};

// The pen advance of one character at pen position x from the line start:
// a tab with DT_EXPANDTABS reaches the next stop of 8 average characters.
int advanceAt(FontFace &face, wchar_t c, int x, UINT format);

// The width of a run of characters drawn from the line start.
int measure(FontFace &face, const std::wstring &text, UINT format);

// Lays a text out for a rectangle maxWidth pixels wide (used by
// DT_WORDBREAK and DT_END_ELLIPSIS only).
TextLayout layoutText(FontFace &face, const wchar_t *text, size_t length,
                      UINT format, int maxWidth);

} // namespace device::gdi
