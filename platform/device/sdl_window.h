// The desktop window that shows the handset's screen: the screen's pixels
// at a whole-number zoom, crisp, inside a dark bezel.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/winapi.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace device {

// The bezel's width on each side, in screen pixels (so it zooms too).
constexpr int BEZEL_PIXELS = 4;

// The largest zoom from 1 to 3 at which a screen of this size and its bezel
// fit a desktop area of this size, with room for the window's title bar.
int fitZoom(int screenWidth, int screenHeight, int areaWidth, int areaHeight);

class SdlWindow {
public:
  // SDL's video must be initialised. zoom 0 picks fitZoom for the desktop.
  SdlWindow(int screenWidth, int screenHeight, int zoom);
  ~SdlWindow();
  SdlWindow(const SdlWindow &) = delete;
  SdlWindow &operator=(const SdlWindow &) = delete;

  // False when the window could not be made; error says why.
  bool ok() const { return window_ != nullptr; }
  const std::string &error() const { return error_; }
  int zoom() const { return zoom_; }

  // Shows these pixels (Xrgb32, the screen's size) at once: the box that
  // changed since the last picture goes to the desktop. The screen must
  // outlive the window (redraw reads it again).
  void present(const Surface &screen, const RECT &changed);
  // Draws the whole window again (the desktop lost its pixels).
  void redraw();
  void setTitle(const std::string &utf8);
  // Brings the desktop window to the front (another start asked for it).
  void raise();
  // The screen pixel under a point of the window; false off the screen.
  bool toScreen(int windowX, int windowY, int &x, int &y) const;

private:
  SDL_Surface *target(); // the window's pixels; null when SDL has none
  void drawBezel(SDL_Surface *s);
  // Copies the box of the screen's pixels, zoomed, onto s.
  void drawFrame(SDL_Surface *s, const RECT &box);

  int width_;
  int height_;
  int zoom_ = 1;
  std::string title_;
  std::string error_;
  SDL_Window *window_ = nullptr;
  bool shown_ = false;
  SDL_Surface *surface_ = nullptr;  // the last window surface drawn on
  const Surface *screen_ = nullptr; // the pixels shown; null before the first
  std::vector<uint32_t> zoomed_;    // for window formats not the screen's
};

} // namespace device
