// The pictures of the test resources, shared by the tool that draws them
// (make_test_art.cpp) and the tests that check what the device loads.
// Each picture is rows of letters, top row first; the legend gives the
// colours. The colours have three distinct channels, so a swap shows.
#pragma once

#include <cstdint>

namespace test_art {

struct Colour {
  char letter;
  uint8_t red, green, blue;
};

// In this order they make the 8- and 4-bit colour tables.
inline constexpr Colour LEGEND[] = {
    {'R', 220, 20, 60},   {'G', 30, 200, 70},  {'B', 40, 60, 210},
    {'W', 255, 255, 255}, {'K', 0, 0, 0},      {'Y', 250, 220, 10},
    {'C', 10, 210, 230},  {'M', 200, 40, 190},
};

inline constexpr int PICTURE_WIDTH = 5; // rows of 15 or 20 bytes: padding
inline constexpr int PICTURE_HEIGHT = 3;
inline constexpr const char *PICTURE[PICTURE_HEIGHT] = {
    "RGBWK",
    "KRGBW",
    "YCMRG",
};
// The 1-bit picture uses two colours, table entry 0 then 1.
inline constexpr const char *TWO_COLOUR_PICTURE[PICTURE_HEIGHT] = {
    "BYBYB",
    "YBYBY",
    "BBYYB",
};
inline constexpr char TWO_COLOURS[2] = {'B', 'Y'};

// The test icon's images: each filled with one colour, its bottom row white
// and its top-left corner of CORNER x CORNER transparent (by its AND
// mask, or by its alpha for the 32-bit image).
struct IconImageArt {
  int size;
  int bitCount;
  char fill;
};
inline constexpr IconImageArt ICON_IMAGES[] = {
    {16, 8, 'R'},
    {32, 4, 'G'},
    {32, 32, 'B'},
    {48, 24, 'Y'},
};
inline constexpr int CORNER = 4;

inline constexpr Colour colour(char letter) {
  for (const Colour &c : LEGEND)
    if (c.letter == letter)
      return c;
  return LEGEND[4];
}

} // namespace test_art
