#include "platform/desktop/sdl_window.h"

#include "platform/desktop/sdl_caption.h"
#include "platform/desktop/sdl_x11.h"
#include "platform/desktop/zoom_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace device::desktop {

namespace {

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

bool fitsArea(int screenWidth, int screenHeight, int areaWidth, int areaHeight,
              int zoom) {
  int w = screenWidth + 2 * BEZEL_PIXELS;
  int h = screenHeight + 2 * BEZEL_PIXELS;
  return w * zoom <= areaWidth && h * zoom + TITLE_BAR_ROOM <= areaHeight;
}

int fitZoom(int screenWidth, int screenHeight, int areaWidth, int areaHeight,
            int maxZoom) {
  for (int zoom = maxZoom; zoom > 1; --zoom)
    if (fitsArea(screenWidth, screenHeight, areaWidth, areaHeight, zoom))
      return zoom;
  return 1;
}

SDL_Point placeWindow(const SDL_Rect &area, int width, int height) {
  // The window manager puts its title bar above the position asked for.
  return SDL_Point{area.x + std::max(0, (area.w - width) / 2),
                   area.y +
                       std::max(0, (area.h - height - TITLE_BAR_ROOM) / 2)};
}

SdlWindow::SdlWindow(int screenWidth, int screenHeight, int zoom)
    : width_(screenWidth), height_(screenHeight), zoom_(zoom) {
  SDL_Rect area{0, 0, 0, 0};
  bool haveArea = SDL_GetDisplayUsableBounds(0, &area) == 0;
  if (haveArea && !fitsArea(width_, height_, area.w, area.h, 1)) {
    // The window then runs past the desktop's right or bottom edge; its
    // top left (and with it the title bar) is placed on the desktop.
    std::fprintf(stderr,
                 "device: the %dx%d screen does not fit the desktop's %dx%d "
                 "even at zoom 1; the window runs past its edge\n",
                 width_, height_, area.w, area.h);
    zoom_ = 1;
  } else if (zoom_ <= 0) {
    zoom_ = haveArea ? fitZoom(width_, height_, area.w, area.h) : 1;
  } else if (haveArea) {
    int fits = fitZoom(width_, height_, area.w, area.h, zoom_);
    if (fits < zoom_)
      std::fprintf(stderr,
                   "device: zoom %d does not fit the desktop's %dx%d; "
                   "using zoom %d\n",
                   zoom_, area.w, area.h, fits);
    zoom_ = fits;
  }
  // On X the window's own pixels, not a renderer's texture: a frame then
  // sends only the box that changed, with no wait for the display's
  // refresh. Drivers without window pixels of their own keep SDL's texture.
  const char *driver = SDL_GetCurrentVideoDriver();
  bool x11 = driver && SDL_strcmp(driver, "x11") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, x11 ? "0" : "1");
  int border = BEZEL_PIXELS * zoom_;
  int w = width_ * zoom_ + 2 * border, h = height_ * zoom_ + 2 * border;
  SDL_Point at{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
  if (haveArea)
    at = placeWindow(area, w, h);
  title_ = "Orvalis";
  window_ = SDL_CreateWindow(title_.c_str(), at.x, at.y, w, h,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  setX11WindowName(window_, title_.c_str());
  // Never smaller than the screen at zoom 1, and in steps of it, so that
  // every size the desktop gives shows the whole screen at a whole zoom.
  SDL_SetWindowMinimumSize(window_, stepWidth(), stepHeight());
  setX11SizeSteps(window_, stepWidth(), stepHeight());
  if (!SDL_GetWindowSurface(window_)) {
    error_ = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  watchX11Window(window_);
  redraw();
}

SdlWindow::~SdlWindow() {
  if (window_)
    SDL_DestroyWindow(window_);
}

SDL_Surface *SdlWindow::target() {
  SDL_Surface *s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!s || s->w < left_ + boxWidth() || s->h < top_ + boxHeight())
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
    const bool mapped = mapX11Window(window_, !mapAsked_);
    mapAsked_ = true;
    if (!mapped)
      return;
    shown_ = true;
    SDL_ShowWindow(window_); // mapped already: SDL does not wait again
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
  if (drawNote(s)) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  SDL_Point o = screenOrigin();
  SDL_Rect out{o.x + x0 * zoom_, o.y + y0 * zoom_, (x1 - x0) * zoom_,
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
  drawNote(s);
  SDL_UpdateWindowSurface(window_);
}

void SdlWindow::setNote(const std::string &note, bool dim) {
  if (note == note_ && dim == dim_)
    return;
  note_ = note;
  dim_ = dim;
  if (shown_)
    redraw();
}

bool SdlWindow::drawNote(SDL_Surface *s) {
  if (note_.empty())
    return false;
  SDL_Point o = screenOrigin();
  SDL_Rect screen{o.x, o.y, width_ * zoom_, height_ * zoom_};
  if (dim_)
    dimArea(s, screen);
  drawCaption(s, screen, note_, 2 * zoom_);
  return true;
}

void SdlWindow::drawBezel(SDL_Surface *s) {
  SDL_FillRect(s, nullptr,
               SDL_MapRGB(s->format, BEZEL_GREY, BEZEL_GREY, BEZEL_GREY));
  // A thin lighter rim where the glass meets the bezel.
  SDL_Point o = screenOrigin();
  SDL_Rect rim{o.x - zoom_, o.y - zoom_, (width_ + 2) * zoom_,
               (height_ + 2) * zoom_};
  SDL_FillRect(s, &rim, SDL_MapRGB(s->format, RIM_GREY, RIM_GREY, RIM_GREY));
}

void SdlWindow::drawFrame(SDL_Surface *s, const RECT &box) {
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
    return;
  const int zoom = zoom_;
  const SDL_Point o = screenOrigin();
  const size_t pitch = size_t(s->pitch);
  const size_t bytesPerPixel = s->format->BytesPerPixel;
  // Where the box's top-left pixel lands.
  auto *at = static_cast<uint8_t *>(s->pixels) +
             size_t(o.y + box.top * zoom) * pitch +
             size_t(o.x + box.left * zoom) * bytesPerPixel;
  if (!screen_) {
    // Nothing shown yet: the glass is black.
    SDL_Rect glass{o.x, o.y, width_ * zoom, height_ * zoom};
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

SDL_Point SdlWindow::screenOrigin() const {
  return SDL_Point{left_ + BEZEL_PIXELS * zoom_, top_ + BEZEL_PIXELS * zoom_};
}

int SdlWindow::stepWidth() const { return width_ + 2 * BEZEL_PIXELS; }

int SdlWindow::stepHeight() const { return height_ + 2 * BEZEL_PIXELS; }

int SdlWindow::boxWidth() const { return stepWidth() * zoom_; }

int SdlWindow::boxHeight() const { return stepHeight() * zoom_; }

bool SdlWindow::usableArea(SDL_Rect &area) const {
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  return SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) == 0;
}

void SdlWindow::setZoom(int zoom) {
  if (!window_)
    return;
  SDL_Rect area;
  int largest = usableArea(area)
                    ? fitZoom(width_, height_, area.w, area.h, MAX_ZOOM)
                    : MAX_ZOOM;
  zoom = std::clamp(zoom, 1, largest);
  zoom_ = zoom;
  left_ = top_ = 0;
  SDL_SetWindowSize(window_, boxWidth(), boxHeight());
  // Grown past the desktop's edge, the window moves back onto it.
  int x, y;
  SDL_GetWindowPosition(window_, &x, &y);
  if (usableArea(area)) {
    int nx = std::max(area.x, std::min(x, area.x + area.w - boxWidth()));
    int ny = std::max(area.y, std::min(y, area.y + area.h - boxHeight()));
    if (nx != x || ny != y)
      SDL_SetWindowPosition(window_, nx, ny);
  }
  redraw();
}

int SdlWindow::fittingZoom() const {
  SDL_Rect area;
  return usableArea(area) ? fitZoom(width_, height_, area.w, area.h, MAX_ZOOM)
                          : zoom_;
}

void SdlWindow::fitToWindow() {
  int w, h;
  SDL_GetWindowSize(window_, &w, &h);
  // Without a window manager, or with one that ignores the minimum, the
  // window can still be made too small to show the screen: it asks for the
  // minimum again, once for each such size, so that a manager that insists
  // is not fought over and over.
  if ((w < stepWidth() || h < stepHeight()) &&
      (w != refusedWidth_ || h != refusedHeight_)) {
    refusedWidth_ = w;
    refusedHeight_ = h;
    SDL_SetWindowSize(window_, std::max(w, stepWidth()),
                      std::max(h, stepHeight()));
    SDL_GetWindowSize(window_, &w, &h);
  }
  int zoom = std::max(1, std::min(w / stepWidth(), h / stepHeight()));
  zoom_ = std::min(zoom, MAX_ZOOM);
  // The screen sits in the middle of what the window has beyond it.
  left_ = std::max(0, (w - boxWidth()) / 2);
  top_ = std::max(0, (h - boxHeight()) / 2);
  redraw();
}

void SdlWindow::raise() {
  if (window_)
    SDL_RaiseWindow(window_);
}

void SdlWindow::setTitle(const std::string &utf8) {
  if (window_ && utf8 != title_) {
    title_ = utf8;
    SDL_SetWindowTitle(window_, title_.c_str());
    setX11WindowName(window_, title_.c_str());
  }
}

void SdlWindow::setIcon(const Surface &image, const Surface *mask) {
  if (!window_ || image.format() != PixelFormat::Xrgb32)
    return;
  SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormat(
      0, image.width(), image.height(), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon)
    return;
  bool masked = mask && mask->width() == image.width() &&
                mask->height() == image.height();
  for (int y = 0; y < image.height(); ++y) {
    auto *out = reinterpret_cast<uint32_t *>(
        static_cast<uint8_t *>(icon->pixels) + size_t(y) * size_t(icon->pitch));
    for (int x = 0; x < image.width(); ++x) {
      bool clear = masked && mask->pixel(x, y) != 0;
      out[x] = (clear ? 0u : 0xFF000000u) | (image.pixel(x, y) & 0xFFFFFFu);
    }
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool SdlWindow::toScreen(int windowX, int windowY, int &x, int &y) const {
  SDL_Point o = screenOrigin();
  int sx = windowX - o.x;
  int sy = windowY - o.y;
  if (sx < 0 || sy < 0 || sx >= width_ * zoom_ || sy >= height_ * zoom_)
    return false;
  x = sx / zoom_;
  y = sy / zoom_;
  return true;
}

} // namespace device::desktop
