// A word or two drawn over the window's picture of the screen ("PAUSED",
// "SCREENSHOT SAVED"), in a small block font of the device's own: the
// window's presentation only, never the handset's pixels.
#pragma once

#include <SDL.h>

#include <string_view>

namespace device::desktop {

// Darkens the area of the surface to half its brightness.
void dimArea(SDL_Surface *s, const SDL_Rect &area);

// Draws the text (capitals, digits and spaces) centred in the area, each
// font pixel `scale` window pixels, in white on a dark band.
void drawCaption(SDL_Surface *s, const SDL_Rect &area, std::string_view text,
                 int scale);

} // namespace device::desktop
