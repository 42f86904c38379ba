#include "platform/device/sdl_x11.h"

#include "platform/device/quote.h"
#include "platform/device/schedule.h"

#include <SDL_syswm.h>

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
  // Xlib ends the process itself if this returns. The run ends here as at
  // its bound: its outputs finished whole (nothing of them needs the
  // display), and exit's handlers take this process off the device's
  // registry.
  endRunHere(2, "device: lost the connection to the display " +
                    quoted(name ? name : ""));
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
