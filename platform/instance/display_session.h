// Which display session a desktop window opens on, so that the desktop
// device is one per display: each display has its own running copy, and a
// second start on the same display finds the first however its display was
// written.
#pragma once

#include <string>

namespace device::instance {

// The session as one text, the same for every way of writing it: a Wayland
// display ("wayland:" and its socket's name, relative to the runtime
// directory when it lies there) when one is named, else an X display
// ("x11:" host ":" number, a local host written as nothing and the screen
// number dropped, so that ":0", ":0.0" and "unix:0" are one). Empty when
// neither names a display. Null or empty arguments are unset.
std::string displaySession(const char *waylandDisplay, const char *x11Display,
                           const char *runtimeDir);

// The device of the desktop of that session: "desktop-" and the session in
// the letters a device name may have; "desktop" for no session.
std::string desktopDeviceName(const std::string &session);

// The two above, from this process's environment.
std::string desktopDeviceName();

} // namespace device::instance
