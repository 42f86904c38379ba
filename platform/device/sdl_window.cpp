#include "platform/device/sdl_window.h"

#include "platform/device/zoom_copy.h"

#include <algorithm>
#include <cstring>

namespace device {

namespace {

constexpr int MAX_FIT_ZOOM = 3;
// SDL's usable area leaves out the desktop's panels but not the title bar
// the window manager puts on our window.
constexpr int TITLE_BAR_ROOM = 40;
constexpr Uint8 BEZEL_GREY = 0x1C;
constexpr Uint8 RIM_GREY = 0x3A;

// Formats whose pixels are the screen's own 0x00RRGGBB words.
bool sameLayout(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

} // namespace

int fitZoom(int screenWidth, int screenHeight, int areaWidth, int areaHeight) {
  int w = screenWidth + 2 * BEZEL_PIXELS;
  int h = screenHeight + 2 * BEZEL_PIXELS;
  for (int zoom = MAX_FIT_ZOOM; zoom > 1; --zoom)
    if (w * zoom <= areaWidth && h * zoom + TITLE_BAR_ROOM <= areaHeight)
      return zoom;
  return 1;
}

SdlWindow::SdlWindow(int screenWidth, int screenHeight, int zoom)
    : width_(screenWidth), height_(screenHeight), zoom_(zoom) {
  if (zoom_ <= 0) {
    SDL_Rect area;
    zoom_ = SDL_GetDisplayUsableBounds(0, &area) == 0
                ? fitZoom(width_, height_, area.w, area.h)
                : 1;
  }
  // On X the window's own pixels, not a renderer's texture: a frame then
  // sends only the box that changed, with no wait for the display's
  // refresh. Drivers without window pixels of their own keep SDL's texture.
  const char *driver = SDL_GetCurrentVideoDriver();
  bool x11 = driver && SDL_strcmp(driver, "x11") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, x11 ? "0" : "1");
  int border = BEZEL_PIXELS * zoom_;
  window_ =
      SDL_CreateWindow("Orvalis", SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, width_ * zoom_ + 2 * border,
                       height_ * zoom_ + 2 * border, SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  if (!SDL_GetWindowSurface(window_)) {
    error_ = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  redraw();
}

SdlWindow::~SdlWindow() {
  if (window_)
    SDL_DestroyWindow(window_);
}

SDL_Surface *SdlWindow::target() {
  SDL_Surface *s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!s || s->w < width_ * zoom_ || s->h < height_ * zoom_)
    return nullptr;
  return s;
}

void SdlWindow::present(const Surface &screen, const RECT &changed) {
  if (screen.format() != PixelFormat::Xrgb32 || screen.width() != width_ ||
      screen.height() != height_)
    return;
  screen_ = &screen;
  // The device tracks what it drew: only that box goes out.
  int x0 = std::max<int>(changed.left, 0), y0 = std::max<int>(changed.top, 0);
  int x1 = std::min<int>(changed.right, width_),
      y1 = std::min<int>(changed.bottom, height_);
  if (!shown_) {
    // The window appears with the program's first frame: a second start
    // that only brings the first one forward never shows one.
    shown_ = true;
    SDL_ShowWindow(window_);
    redraw();
    return;
  }
  SDL_Surface *s = target();
  if (!s)
    return;
  if (s != surface_) {
    // A new window surface (the window was resized): draw it all.
    redraw();
    return;
  }
  if (x0 >= x1 || y0 >= y1)
    return;
  drawFrame(s, RECT{x0, y0, x1, y1});
  int border = BEZEL_PIXELS * zoom_;
  SDL_Rect out{border + x0 * zoom_, border + y0 * zoom_, (x1 - x0) * zoom_,
               (y1 - y0) * zoom_};
  SDL_UpdateWindowSurfaceRects(window_, &out, 1);
}

void SdlWindow::redraw() {
  SDL_Surface *s = target();
  surface_ = s;
  if (!s)
    return;
  drawBezel(s);
  drawFrame(s, RECT{0, 0, width_, height_});
  SDL_UpdateWindowSurface(window_);
}

void SdlWindow::drawBezel(SDL_Surface *s) {
  SDL_FillRect(s, nullptr,
               SDL_MapRGB(s->format, BEZEL_GREY, BEZEL_GREY, BEZEL_GREY));
  // A thin lighter rim where the glass meets the bezel.
  int border = BEZEL_PIXELS * zoom_;
  SDL_Rect rim{border - zoom_, border - zoom_, (width_ + 2) * zoom_,
               (height_ + 2) * zoom_};
  SDL_FillRect(s, &rim, SDL_MapRGB(s->format, RIM_GREY, RIM_GREY, RIM_GREY));
}

void SdlWindow::drawFrame(SDL_Surface *s, const RECT &box) {
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
    return;
  const int zoom = zoom_;
  const int border = BEZEL_PIXELS * zoom;
  const size_t pitch = size_t(s->pitch);
  const size_t bytesPerPixel = s->format->BytesPerPixel;
  // Where the box's top-left pixel lands.
  auto *at = static_cast<uint8_t *>(s->pixels) +
             size_t(border + box.top * zoom) * pitch +
             size_t(border + box.left * zoom) * bytesPerPixel;
  if (!screen_) {
    // Nothing shown yet: the glass is black.
    SDL_Rect glass{border, border, width_ * zoom, height_ * zoom};
    SDL_FillRect(s, &glass, SDL_MapRGB(s->format, 0, 0, 0));
  } else if (sameLayout(s->format->format)) {
    zoomCopy(*screen_, box, zoom, at, pitch);
  } else {
    // Another layout: zoomed into 0x00RRGGBB rows first, then converted.
    const int span = (box.right - box.left) * zoom;
    const size_t spanBytes = size_t(span) * 4;
    zoomed_.resize(size_t(span) * size_t(box.bottom - box.top) * size_t(zoom));
    auto *temp = reinterpret_cast<uint8_t *>(zoomed_.data());
    zoomCopy(*screen_, box, zoom, temp, spanBytes);
    SDL_ConvertPixels(span, (box.bottom - box.top) * zoom,
                      SDL_PIXELFORMAT_RGB888, temp, int(spanBytes),
                      s->format->format, at, s->pitch);
  }
  if (SDL_MUSTLOCK(s))
    SDL_UnlockSurface(s);
}

void SdlWindow::raise() {
  if (window_)
    SDL_RaiseWindow(window_);
}

void SdlWindow::setTitle(const std::string &utf8) {
  if (window_ && utf8 != title_) {
    title_ = utf8;
    SDL_SetWindowTitle(window_, title_.c_str());
  }
}

bool SdlWindow::toScreen(int windowX, int windowY, int &x, int &y) const {
  int border = BEZEL_PIXELS * zoom_;
  int sx = windowX - border;
  int sy = windowY - border;
  if (sx < 0 || sy < 0 || sx >= width_ * zoom_ || sy >= height_ * zoom_)
    return false;
  x = sx / zoom_;
  y = sy / zoom_;
  return true;
}

} // namespace device
