#include "platform/device/sdl_x11.h"

#include "platform/device/quote.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

namespace device {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

::Window watched = 0;
bool destroyed = false;
XErrorHandler xlibHandler = nullptr;

int onError(Display *d, XErrorEvent *e) {
  // Whatever fails about a window that is gone fails because it is gone.
  if (watched && e->resourceid == watched) {
    destroyed = true;
    return 0;
  }
  return xlibHandler ? xlibHandler(d, e) : 0;
}

int onIoError(Display *d) {
  const char *name = d ? DisplayString(d) : nullptr;
  std::fprintf(stderr, "device: lost the connection to the display %s\n",
               quoted(name ? name : "").c_str());
  // Xlib ends the process itself if this returns; exit runs the exit
  // handlers, which take this process off the device's registry.
  std::exit(2);
}

} // namespace

void catchX11Errors() {
  XErrorHandler before = XSetErrorHandler(onError);
  if (before != onError)
    xlibHandler = before;
  XSetIOErrorHandler(onIoError);
}

void watchX11Window(SDL_Window *window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  watched = info.info.x11.window;
  destroyed = false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11WindowDestroyed(const SDL_Event &event) {
  if (event.type == SDL_SYSWMEVENT && event.syswm.msg &&
      event.syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent &x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && watched &&
        x.xdestroywindow.window == watched)
      destroyed = true;
  }
  return destroyed;
}

bool x11WindowDestroyed() { return destroyed; }

#else

void catchX11Errors() {}
void watchX11Window(SDL_Window *) {}
bool x11WindowDestroyed(const SDL_Event &) { return false; }
bool x11WindowDestroyed() { return false; }

#endif

} // namespace device
