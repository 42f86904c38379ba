// The window manager's message queue: posting, sending, and taking the next
// message (posted ones, then the quit message, then paint requests).
#include "platform/user/window_manager.h"

#include "platform/device/device.h"
#include "platform/instance/instance_registry.h"
#include "platform/user/taskbar.h"

#include <algorithm>

namespace device::user {

// ---- Messages -----------------------------------------------------------

LRESULT WindowManager::callProc(Window &w, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC proc = w.proc;
  if (!proc)
    return 0;
  if (w.deviceOwned())
    return proc(w.hwnd(), msg, wp, lp);
  Trace::ProgramCode program;
  return proc(w.hwnd(), msg, wp, lp);
}

LRESULT WindowManager::send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window *w = window(h);
  return w ? callProc(*w, msg, wp, lp) : 0;
}

bool WindowManager::post(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool next) {
  if (h && !window(h))
    return false;
  MSG m{};
  m.hwnd = h;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = Device::get().tickCount();
  if (next)
    queue_.push_front(m);
  else
    queue_.push_back(m);
  return true;
}

void WindowManager::postQuit(int code) {
  quitPosted_ = true;
  quitCode_ = code;
}

void WindowManager::purge(HWND h) {
  std::erase_if(queue_, [h](const MSG &m) { return m.hwnd == h; });
}

bool WindowManager::isSelfOrDescendant(HWND ancestor, HWND h) const {
  for (Window *w = window(h); w; w = w->isChild() ? window(w->parent) : nullptr)
    if (w->hwnd() == ancestor)
      return true;
  return false;
}

bool WindowManager::passes(const MSG &m, HWND filter, UINT min,
                           UINT max) const {
  if (filter == reinterpret_cast<HWND>(intptr_t(-1))) {
    if (m.hwnd)
      return false;
  } else if (filter && !isSelfOrDescendant(filter, m.hwnd)) {
    return false;
  }
  return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

bool WindowManager::takePaint(MSG &out, HWND filter, UINT min, UINT max) {
  // Front to back, each window before its children. Runs on every empty
  // poll of the game loop, so it allocates nothing.
  for (HWND h : stack_)
    if (Window *w = window(h); w && findPaint(*w, out, filter, min, max))
      return true;
  return false;
}

bool WindowManager::findPaint(Window &w, MSG &out, HWND filter, UINT min,
                              UINT max) {
  if (!w.visible || w.destroying)
    return false;
  if (!w.update.empty()) {
    MSG m{};
    m.hwnd = w.hwnd();
    m.message = WM_PAINT;
    m.time = Device::get().tickCount();
    if (passes(m, filter, min, max)) {
      out = m;
      return true;
    }
  }
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
    if (Window *c = window(*it); c && findPaint(*c, out, filter, min, max))
      return true;
  return false;
}

bool WindowManager::raiseRequested() {
  return registry_ && registry_->receive();
}

int WindowManager::watchRequests() {
  return registry_ ? registry_->watchRequests() : -1;
}

void WindowManager::requestsArrived() {
  if (registry_)
    registry_->requestsArrived();
}

void WindowManager::serveRemoteRequests() {
  if (!registry_)
    return;
  registry_->poll([this](uintptr_t handle, bool withOwned) {
    Trace::ProgramCode request; // traced although no call of ours made it
    Trace::Scope scope;
    HWND h = reinterpret_cast<HWND>(handle);
    bool ok = setForeground(h, withOwned);
    // Logged as a call, so that a trace shows where the request went.
    Device::get().trace().call(
        "SetForegroundWindow", BOOL(ok),
        reinterpret_cast<HWND>(handle | (withOwned ? 1 : 0)));
  });
}

bool WindowManager::deliverCloseRequest() {
  if (!closeRequested_)
    return false;
  // A modal loop ends first, on its end flag: it is woken to see it.
  if (!modal_.empty())
    return true;
  closeRequested_ = false;
  for (HWND h : std::vector<HWND>(stack_))
    if (Window *w = window(h); w && !w->deviceOwned() && !w->owner)
      post(h, WM_CLOSE, 0, 0);
  return false;
}

bool WindowManager::take(MSG &out, HWND filter, UINT min, UINT max,
                         bool remove) {
  // Every retrieval is a point where the device catches up with the world
  // outside the queue.
  if (taskbar_)
    taskbar_->paintIfNeeded();
  serveRemoteRequests();
  if (deliverCloseRequest()) {
    out = MSG{}; // wakes the modal loop
    return true;
  }
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!passes(*it, filter, min, max))
      continue;
    out = *it;
    if (remove)
      queue_.erase(it);
    return true;
  }
  if (quitPosted_) {
    out = MSG{};
    out.message = WM_QUIT;
    out.wParam = WPARAM(quitCode_);
    out.time = Device::get().tickCount();
    if (remove)
      quitPosted_ = false;
    return true;
  }
  return takePaint(out, filter, min, max);
}

} // namespace device::user
