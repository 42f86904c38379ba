// A copy in which one colour is transparent, done pixel by pixel on 24-bit
// copies of both areas, so it does not depend on any transparent-copy
// service of the platform.
#pragma once

#include "platform/winapi.h"

// Copies width x height pixels from source (at sourceX, sourceY) to
// destination (at destX, destY), except the pixels whose red, green and blue
// all equal those of key; the top byte of key takes no part.
void blitColourKeyed(HDC destination, int destX, int destY, int width,
                     int height, HDC source, int sourceX, int sourceY,
                     COLORREF key);

// The copy's own step: puts every pixel of copy (a 24-bit section's bits)
// that is not the key into patch, a section of the same size and layout.
void mergeUnkeyed(BYTE *patch, const BYTE *copy, int width, int height,
                  COLORREF key);
