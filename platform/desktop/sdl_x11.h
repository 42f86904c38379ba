// What the X server does to the desktop window behind SDL's back, and the
// window's properties that SDL leaves wrong or has no call for. Xlib's own
// handlers end the process with status 1 on any error: a window that the
// window manager or another client destroyed (a forced close) would end
// the program as a failure, and a lost display without a word of ours.
#pragma once

#include <SDL.h>

namespace device::desktop {

// Installs the X error handlers, before SDL opens the display: SDL keeps
// the handler it finds and puts it back when it ends, after its own
// checks, so errors that come as SDL closes its connections reach it too.
// A broken connection to the display ends the run where it stands, its
// outputs finished, with one line and status 2 (the exit handlers remove
// the registry's entries). Other errors go on to Xlib's own handler.
void catchX11Errors();

// Maps the window (ask) and waits for the desktop to show it, as
// SDL_ShowWindow does, but gives up when the run is asked to end or the
// window is gone: a window manager that never maps it (hung, or one that
// lost the request while it started) must not hold up a close or a
// signal. Without ask, looks once whether it was shown. True once the
// window is mapped (and always off X).
bool mapX11Window(SDL_Window *window, bool ask);

// Watches this window when SDL runs on X (on another video driver it does
// nothing): an error about it from now on marks it destroyed.
void watchX11Window(SDL_Window *window);

// Names the window in WM_NAME as UTF8_STRING, a type every ICCCM client
// reads: SDL leaves WM_NAME typed with the locale's codeset name ("UTF-8"),
// which tools that find windows by name cannot read. Call after each
// SDL_SetWindowTitle, which writes it again. _NET_WM_NAME is SDL's, right.
void setX11WindowName(SDL_Window *window, const char *utf8);

// Asks the window manager to size the window in steps of this size only,
// from a base of nothing: with the minimum at one step, every size it
// allows is a whole number of steps. SDL has no call for it; it keeps the
// hints it does not set itself.
void setX11SizeSteps(SDL_Window *window, int width, int height);

// True once the X server has told that the watched window is destroyed:
// its DestroyNotify (SDL passes it on as a window-manager event) or an
// error naming it.
bool x11WindowDestroyed(const SDL_Event &event);
bool x11WindowDestroyed();

// The watched window's connection to the X server, so that a wait can poll
// it beside other descriptors; -1 off X. Events come only through it, or
// are already read into Xlib's queue (a reply's wait reads them too):
// x11EventsRead tells, without a system call. x11Flush sends what Xlib
// holds, before a wait for the server's answer.
int x11ConnectionFd();
bool x11EventsRead();
void x11Flush();

} // namespace device::desktop
