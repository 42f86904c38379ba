// What a backend shows of the running program besides its screen: the
// front program's title and icon, as the handset's taskbar knows them, and
// whether another start asked for the program to come forward. The window
// manager answers; a backend asks when it shows a frame, so that a backend
// never reaches into the windows itself.
#pragma once

#include "platform/device/surface.h"

#include <cstdint>
#include <string>

namespace device {

// A key of the soft-key bar, as the handset labels it under the screen.
struct SoftKey {
  std::wstring label; // empty: no key there
  bool enabled = false;
};

struct FrontProgram {
  std::wstring title; // empty: no program window, or one without a title
  // The largest image of its window class's icon, with its mask; null when
  // it has none. Valid until the next call.
  const Surface *icon = nullptr;
  const Surface *iconMask = nullptr;
  uintptr_t iconKey = 0; // the same while the icon is the same
  // The soft keys of the active window's bar, left and right, where F1
  // and F2 go: for a page that shows them beside the screen.
  SoftKey softKeys[2];
};

class Presentation {
public:
  virtual ~Presentation() = default;
  // Called when a frame is shown.
  virtual FrontProgram frontProgram() = 0;
  // Called by a backend that cannot serve the program's own poll (a paused
  // window): whether another start has asked this one to come forward.
  virtual bool raiseRequested() = 0;
  // The descriptor that turns readable when another start's request comes
  // in, or -1, for a backend that waits on it in its own poll. From a call
  // that gives one on, the program looks for requests only once told by
  // requestsArrived() (and while a request is still coming in), instead
  // of every few milliseconds: a wake is then one system call.
  virtual int watchRequests() = 0;
  virtual void requestsArrived() = 0;
};

} // namespace device
