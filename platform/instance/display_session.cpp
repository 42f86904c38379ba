/*
 * Reduces the display settings in the environment to one session text, then turns that text into a
 * device name. The prefix that displaySession writes, "wayland:" or "x11:", tells
 * desktopDeviceName how to take the rest apart, so the two must change together. A readable name
 * is used when InstanceRegistry::validName accepts it, and a hash of the whole text otherwise. No
 * state is kept, so equal settings give equal names in every process.
 */
#include "platform/instance/display_session.h"

#include "platform/instance/instance_registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace device::instance {

namespace {

bool set(const char *value) { return value && value[0] != '\0'; }

bool allDigits(const std::string &s) {
  if (s.empty())
    return false;
  for (char c : s)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// An X display is [protocol/][host]:number[.screen]; what follows the last
// colon is the number and the screen.
std::string x11Session(std::string display) {
  // "unix/:0" becomes ":0" here, while "unix:0" keeps its host until the check further down clears
  // it.
  if (display.rfind("unix/", 0) == 0)
    display.erase(0, 5);
  size_t colon = display.rfind(':');
  if (colon == std::string::npos)
    return "x11:" + display; // not of that form: kept as it is
  std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  // Only a numeric screen is dropped: "10.0" becomes "10", but "10." and "10.x" stay whole and
  // later fail allDigits, which leads to a hashed name.
  if (size_t dot = number.find('.');
      dot != std::string::npos && allDigits(number.substr(dot + 1)))
    number.erase(dot);
  if (host == "unix")
    host.clear();
  return "x11:" + host + ":" + number;
}

// FNV-1a, to name a session whose text cannot be a device name.
std::string hashed(const std::string &text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text)
    h = (h ^ c) * 0x100000001b3ull;
  // Sixteen hex digits and the terminating null.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

} // namespace

std::string displaySession(const char *waylandDisplay, const char *x11Display,
                           const char *runtimeDir) {
  if (set(waylandDisplay)) {
    std::string name = waylandDisplay;
    if (set(runtimeDir)) {
      std::string dir = std::string(runtimeDir);
      while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
      // Only a socket directly in the runtime directory is shortened: with "/run/user/1000/",
      // "/run/user/1000/wayland-0" becomes "wayland-0", while a path with a further slash stays
      // whole.
      if (name.rfind(dir + "/", 0) == 0 &&
          name.find('/', dir.size() + 1) == std::string::npos)
        name.erase(0, dir.size() + 1);
    }
    return "wayland:" + name;
  }
  if (set(x11Display))
    return x11Session(x11Display);
  return "";
}

std::string desktopDeviceName(const std::string &session) {
  if (session.empty())
    return "desktop";
  std::string readable;
  if (session.rfind("wayland:", 0) == 0) {
    readable = "desktop-wl-" + session.substr(8);
  } else if (session.rfind("x11:", 0) == 0) {
    std::string rest = session.substr(4);
    size_t colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? "" : rest.substr(0, colon);
    std::string number =
        rest.substr(colon == std::string::npos ? 0 : colon + 1);
    // "desktop-x-0" for the local display 0, "desktop-x-HOST-10" for a
    // remote one; anything else is named by its hash below.
    if (colon != std::string::npos && allDigits(number) &&
        host.find(':') == std::string::npos)
      readable = "desktop-x-" + (host.empty() ? number : host + "-" + number);
  }
  // A socket path left whole fails here on its slashes, as does a name over 64 characters.
  if (!readable.empty() && InstanceRegistry::validName(readable))
    return readable;
  return "desktop-" + hashed(session);
}

std::string desktopDeviceName() {
  return desktopDeviceName(displaySession(std::getenv("WAYLAND_DISPLAY"),
                                          std::getenv("DISPLAY"),
                                          std::getenv("XDG_RUNTIME_DIR")));
}

} // namespace device::instance
