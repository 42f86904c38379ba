// The desktop window that shows the handset's screen: the screen's pixels
// at a whole-number zoom, crisp, inside a dark bezel.
#pragma once

#include "platform/device/options.h"
#include "platform/device/surface.h"
#include "platform/winapi.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace device::desktop {

// The bezel's width on each side, in screen pixels (so it zooms too).
constexpr int BEZEL_PIXELS = 4;

// The largest zoom from 1 to 3 at which a screen of this size and its bezel
// fit a desktop area of this size, with room for the window's title bar.
constexpr int MAX_FIT_ZOOM = 3;
int fitZoom(int screenWidth, int screenHeight, int areaWidth, int areaHeight,
            int maxZoom = MAX_FIT_ZOOM);
// Whether the screen and its bezel at this zoom fit such an area.
bool fitsArea(int screenWidth, int screenHeight, int areaWidth, int areaHeight,
              int zoom);

// Where a window of this size goes on the desktop's usable area: centred,
// and where it is larger, at the area's left or top, so that its title bar
// is never off the screen.
SDL_Point placeWindow(const SDL_Rect &area, int width, int height);

class SdlWindow {
public:
  // SDL's video must be initialised. zoom 0 picks fitZoom for the desktop;
  // a zoom too large for it gives way to the largest that fits, with one
  // line on stderr.
  // A screen that does not fit the desktop even at zoom 1 is said once.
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
  // A note over the picture of the screen, in the window only (empty: none);
  // `dim` veils the picture under it.
  void setNote(const std::string &note, bool dim);
  void setTitle(const std::string &utf8);
  // The desktop's icon for the window: Xrgb32 pixels, and a Mono1 mask
  // (white where the icon is transparent) of the same size, or null.
  void setIcon(const Surface &image, const Surface *mask);
  // Brings the desktop window to the front (another start asked for it).
  void raise();
  // Lets go of a window that the X server destroyed without destroying it
  // again: SDL would wait for ever for the gone window to be unmapped.
  void abandon() { window_ = nullptr; }
  // Zooms to this zoom (kept from 1 to the largest the usable desktop
  // shows) and sizes the window to it, on the desktop.
  void setZoom(int zoom);
  // The largest zoom that fits the usable desktop.
  int fittingZoom() const;
  // The window took a new size (the user resized it): the largest zoom
  // that fits it, the screen centred on the bezel's grey. A size too small
  // for zoom 1 is refused by asking for the minimum again.
  void fitToWindow();
  // The screen pixel under a point of the window; false off the screen.
  bool toScreen(int windowX, int windowY, int &x, int &y) const;

private:
  SDL_Surface *target();          // the window's pixels; null when SDL has none
  SDL_Point screenOrigin() const; // the screen's top left in the window
  // The screen and its bezel at zoom 1: the window's minimum size and
  // the step of the sizes it takes.
  int stepWidth() const;
  int stepHeight() const;
  int boxWidth() const; // the screen and its bezel, zoomed
  int boxHeight() const;
  bool usableArea(SDL_Rect &area) const;
  void drawBezel(SDL_Surface *s);
  // Draws the note, if any, over the screen's picture; true when it did.
  bool drawNote(SDL_Surface *s);
  // Copies the box of the screen's pixels, zoomed, onto s.
  void drawFrame(SDL_Surface *s, const RECT &box);

  int width_;
  int height_;
  int zoom_ = 1;
  int left_ = 0, top_ = 0; // the bezel's top left: centred in a larger window
  int refusedWidth_ = 0, refusedHeight_ = 0; // the last size too small
  std::string title_;
  std::string note_;
  bool dim_ = false;
  std::string error_;
  SDL_Window *window_ = nullptr;
  bool shown_ = false;
  bool mapAsked_ = false; // asked once; a close may have cut the wait short
  SDL_Surface *surface_ = nullptr;  // the last window surface drawn on
  const Surface *screen_ = nullptr; // the pixels shown; null before the first
  std::vector<uint32_t> zoomed_;    // for window formats not the screen's
};

} // namespace device::desktop
