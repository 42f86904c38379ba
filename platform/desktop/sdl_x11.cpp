#include "platform/desktop/sdl_x11.h"

#include "platform/base/quote.h"
#include "platform/base/termination_signal.h"
#include "platform/device/schedule.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace device::desktop {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

::Window watched = 0;
Display *watchedDisplay = nullptr;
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
                    base::quoted(name ? name : ""));
}

// The window's X display and id; false off X.
bool x11Window(SDL_Window *window, Display *&display, ::Window &id) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return false;
  display = info.info.x11.display;
  id = info.info.x11.window;
  return true;
}

Bool isMapNotify(Display *, XEvent *e, XPointer window) {
  return e->type == MapNotify &&
         e->xmap.window == *reinterpret_cast<::Window *>(window);
}

} // namespace

bool mapX11Window(SDL_Window *window, bool ask) {
  Display *display;
  ::Window id;
  if (!x11Window(window, display, id))
    return true;
  XEvent event;
  if (!ask) {
    // SDL's own reading may have taken the MapNotify since.
    XWindowAttributes a;
    return XCheckIfEvent(display, &event, isMapNotify, XPointer(&id)) ||
           (!destroyed && XGetWindowAttributes(display, id, &a) &&
            a.map_state != IsUnmapped);
  }
  XMapRaised(display, id);
  // XCheckIfEvent flushes, reads what has come and takes the window's
  // MapNotify from the queue, as SDL's own wait would.
  while (!XCheckIfEvent(display, &event, isMapNotify, XPointer(&id))) {
    if (destroyed || base::terminationPending())
      return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // A signal interrupts the wait (no SA_RESTART); the slice covers one
    // that comes just before it.
    if (poll(&fd, 1, 50) < 0 && errno != EINTR)
      return false;
  }
  return true;
}

void catchX11Errors() {
  XErrorHandler before = XSetErrorHandler(onError);
  if (before != onError)
    xlibHandler = before;
  XSetIOErrorHandler(onIoError);
}

void watchX11Window(SDL_Window *window) {
  Display *display;
  ::Window id;
  if (!x11Window(window, display, id))
    return;
  watched = id;
  watchedDisplay = display;
  destroyed = false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void setX11WindowName(SDL_Window *window, const char *utf8) {
  Display *display;
  ::Window id;
  if (!utf8 || !x11Window(window, display, id))
    return;
  Atom type = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, id, XA_WM_NAME, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(utf8),
                  int(SDL_strlen(utf8)));
  XFlush(display);
}

void setX11SizeSteps(SDL_Window *window, int width, int height) {
  Display *display;
  ::Window id;
  if (width <= 0 || height <= 0 || !x11Window(window, display, id))
    return;
  XSizeHints *hints = XAllocSizeHints();
  if (!hints)
    return;
  long given = 0;
  if (!XGetWMNormalHints(display, id, hints, &given))
    hints->flags = 0;
  hints->flags |= PResizeInc | PBaseSize;
  hints->width_inc = width;
  hints->height_inc = height;
  hints->base_width = 0;
  hints->base_height = 0;
  XSetWMNormalHints(display, id, hints);
  XFree(hints);
  XFlush(display);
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

int x11ConnectionFd() {
  return watchedDisplay ? ConnectionNumber(watchedDisplay) : -1;
}

bool x11EventsRead() {
  return watchedDisplay && XEventsQueued(watchedDisplay, QueuedAlready) > 0;
}

void x11Flush() {
  if (watchedDisplay)
    XFlush(watchedDisplay);
}

#else

bool mapX11Window(SDL_Window *, bool) { return true; }
void catchX11Errors() {}
void watchX11Window(SDL_Window *) {}
void setX11WindowName(SDL_Window *, const char *) {}
void setX11SizeSteps(SDL_Window *, int, int) {}
bool x11WindowDestroyed(const SDL_Event &) { return false; }
bool x11WindowDestroyed() { return false; }
int x11ConnectionFd() { return -1; }
bool x11EventsRead() { return false; }
void x11Flush() {}

#endif

} // namespace device::desktop
