// The strip along the top of the screen: the active window's title, and
// "ok" at its right end for a dialog that asks for one. It belongs to the
// shell, not to the program, so it paints itself at the device's poll
// points instead of through the program's message queue.
#pragma once

#include "platform/winapi.h"

namespace device::user {

class Taskbar {
public:
  Taskbar();
  RECT rect() const { return rect_; }
  bool contains(int x, int y) const;
  void refresh() { dirty_ = true; }
  void paintIfNeeded();
  void tap(int x, int y);

private:
  HWND okTarget() const; // the dialog whose "ok" shows, or null
  RECT okRect() const;

  RECT rect_;
  bool dirty_ = true;
};

} // namespace device::user
