#include "platform/device/sdl_window.h"

namespace device {

namespace {

constexpr int MAX_FIT_ZOOM = 3;
// SDL's usable area leaves out the desktop's panels but not the title bar
// the window manager puts on our window.
constexpr int TITLE_BAR_ROOM = 40;
constexpr Uint8 BEZEL_GREY = 0x1C;
constexpr Uint8 RIM_GREY = 0x3A;

} // namespace

int fitZoom(int screenWidth, int screenHeight, int areaWidth, int areaHeight) {
  int w = screenWidth + 2 * SDL_BEZEL;
  int h = screenHeight + 2 * SDL_BEZEL;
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
  int border = SDL_BEZEL * zoom_;
  window_ =
      SDL_CreateWindow("Orvalis", SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, width_ * zoom_ + 2 * border,
                       height_ * zoom_ + 2 * border, SDL_WINDOW_SHOWN);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  // No vsync: a frame goes out the moment the program presents it. Nearest
  // neighbour keeps the zoomed pixels crisp.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error_ = SDL_GetError();
    return;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                               SDL_TEXTUREACCESS_STREAMING, width_, height_);
  if (!texture_) {
    error_ = SDL_GetError();
    return;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

SdlWindow::~SdlWindow() {
  if (texture_)
    SDL_DestroyTexture(texture_);
  if (renderer_)
    SDL_DestroyRenderer(renderer_);
  if (window_)
    SDL_DestroyWindow(window_);
}

void SdlWindow::present(const Surface &screen) {
  if (!texture_ || screen.format() != PixelFormat::Xrgb32 ||
      screen.width() != width_ || screen.height() != height_)
    return;
  // The screen's words are 0x00RRGGBB, which is SDL's RGB888.
  SDL_UpdateTexture(texture_, nullptr, screen.row(0), screen.stride());
  redraw();
}

void SdlWindow::redraw() {
  if (!texture_)
    return;
  SDL_SetRenderDrawColor(renderer_, BEZEL_GREY, BEZEL_GREY, BEZEL_GREY, 255);
  SDL_RenderClear(renderer_);
  int border = SDL_BEZEL * zoom_;
  SDL_Rect screen{border, border, width_ * zoom_, height_ * zoom_};
  // A thin lighter rim where the glass meets the bezel.
  SDL_Rect rim{screen.x - zoom_, screen.y - zoom_, screen.w + 2 * zoom_,
               screen.h + 2 * zoom_};
  SDL_SetRenderDrawColor(renderer_, RIM_GREY, RIM_GREY, RIM_GREY, 255);
  SDL_RenderFillRect(renderer_, &rim);
  SDL_RenderCopy(renderer_, texture_, nullptr, &screen);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::setTitle(const std::string &utf8) {
  if (window_ && utf8 != title_) {
    title_ = utf8;
    SDL_SetWindowTitle(window_, title_.c_str());
  }
}

bool SdlWindow::toScreen(int windowX, int windowY, int &x, int &y) const {
  int border = SDL_BEZEL * zoom_;
  int sx = windowX - border;
  int sy = windowY - border;
  if (sx < 0 || sy < 0 || sx >= width_ * zoom_ || sy >= height_ * zoom_)
    return false;
  x = sx / zoom_;
  y = sy / zoom_;
  return true;
}

} // namespace device
