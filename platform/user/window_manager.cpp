#include "platform/user/window_manager.h"

#include "platform/base/class_name.h"
#include "platform/device/device.h"
#include "platform/instance/display_session.h"
#include "platform/instance/instance_registry.h"
#include "platform/user/taskbar.h"

#include <algorithm>
#include <cstdio>

namespace device::user {

WindowManager &windowManager() { return Device::get().windows(); }

WindowManager::WindowManager() = default;
WindowManager::~WindowManager() = default;

void WindowManager::start() {
  setWindowAreaQuery(&WindowManager::drawArea);
  taskbar_ = std::make_unique<Taskbar>();
  // The desktop is the shared device of its display unless a name says
  // otherwise; a headless run is private unless it names one.
  const Options &o = Device::get().options();
  std::string name = o.deviceName;
#if !ORVALIS_WEB
  if (name.empty() && !o.headless)
    name = instance::desktopDeviceName();
#endif
  // A page of the browser edition is a device of its own: no other copy
  // can reach it.
  registry_ = std::make_unique<instance::InstanceRegistry>(
      name, instance::InstanceRegistry::userFolder());
}

void WindowManager::shutdown() {
  // Top-level windows first; each takes its children and owned windows.
  while (!stack_.empty()) {
    // destroy refuses a stale handle or one already being destroyed; dropping it from the stack by
    // hand lets the loop end.
    HWND h = stack_.back();
    if (!destroy(h))
      removeFromStack(h);
  }
  // Cleared last, since the procedures run by destroy may still post, and destroy itself uses the
  // taskbar and the registry.
  queue_.clear();
  taskbar_.reset();
  registry_.reset();
}

void WindowManager::titleChanged(Window &w) {
  invalidate(w, nullptr, true);
  if (taskbar_)
    taskbar_->refresh();
  if (!w.isChild() && !w.deviceOwned())
    publishWindows();
}

bool WindowManager::sharesDevice() const {
  return registry_ && registry_->enabled();
}

void WindowManager::publishWindows() {
  if (!sharesDevice())
    return;
  std::vector<instance::InstanceRegistry::Entry> entries;
  for (HWND h : stack_)
    if (Window *w = window(h); w && !w->deviceOwned() && !w->isChild())
      entries.push_back(
          {w->windowClass->name, w->title, reinterpret_cast<uintptr_t>(h)});
  // The first window others can find makes this the running copy: its
  // outputs open (before it is found, so that a failure to open them ends
  // a run nobody has handed over to yet).
  if (!entries.empty())
    Device::get().goAhead();
  registry_->publish(entries);
}

// ---- Classes ------------------------------------------------------------

ATOM WindowManager::registerClass(const WNDCLASSW &wc, bool deviceOwned) {
  // An atom in place of a name, an empty name, a missing procedure and a name already taken are
  // all refused with 0.
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) ||
      !wc.lpfnWndProc || wc.lpszClassName[0] == 0 ||
      findClass(wc.lpszClassName))
    return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = nextAtom_++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->background = wc.hbrBackground;
  c->deviceOwned = deviceOwned;
  // Classes are held by pointer, so their addresses stay put when the list grows; windows keep
  // plain pointers to them.
  classes_.push_back(std::move(c));
  return classes_.back()->atom;
}

bool WindowManager::unregisterClass(LPCWSTR name) {
  const WindowClass *c = findClass(name);
  if (!c || c->deviceOwned)
    return false;
  // Every window counts, children and windows being destroyed too: each
  // keeps its class to the end.
  for (const Window *w : Device::get().handles().all<Window>())
    if (w->windowClass == c)
      return false;
  std::erase_if(classes_, [c](const auto &p) { return p.get() == c; });
  return true;
}

const WindowClass *WindowManager::findClass(LPCWSTR nameOrAtom) const {
  if (!nameOrAtom)
    return nullptr;
  for (const auto &c : classes_) {
    if (IS_INTRESOURCE(nameOrAtom)) {
      if (c->atom == ATOM(uintptr_t(nameOrAtom)))
        return c.get();
    } else if (base::sameClassName(c->name, nameOrAtom)) {
      return c.get();
    }
  }
  return nullptr;
}

const WindowClass &WindowManager::deviceClass(LPCWSTR name, WNDPROC proc,
                                              bool takesFocus) {
  // The first call registers the class; later ones return it as it is and ignore proc and
  // takesFocus.
  if (const WindowClass *c = findClass(name))
    return *c;
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  registerClass(wc, true);
  classes_.back()->takesFocus = takesFocus;
  return *classes_.back();
}

// ---- Windows ------------------------------------------------------------

Window *WindowManager::window(HWND h) const {
  // A window being destroyed is still a window until it has left the
  // table: it answers calls during its WM_DESTROY, as on the platform.
  return Device::get().handles().get<Window>(h);
}

RECT WindowManager::workArea() const {
  Device &d = Device::get();
  return RECT{0, d.barHeight(), d.screen().width(), d.screen().height()};
}

HWND WindowManager::create(DWORD exStyle, const WindowClass &cls, LPCWSTR title,
                           DWORD style, int x, int y, int w, int h, HWND parent,
                           int id, HINSTANCE instance, LPVOID param) {
  Window *parentWindow = parent ? window(parent) : nullptr;
  // A null parent is fine for a top-level window, a stale one is not, and a child needs a live
  // one.
  if (parent && !parentWindow)
    return nullptr;
  bool child = (style & WS_CHILD) != 0;
  if (child && !parentWindow)
    return nullptr;

  auto win = std::make_unique<Window>();
  win->windowClass = &cls;
  win->proc = cls.proc;
  win->title = title && !IS_INTRESOURCE(title) ? title : L"";
  // WS_VISIBLE is left off until show sets it at the end; otherwise show would see no change and
  // skip the painting and the activation.
  win->style = style & ~WS_VISIBLE;
  win->exStyle = exStyle;
  win->instance = instance;
  win->id = id;
  RECT area = workArea();
  if (child) {
    win->parent = parent;
    if (x == CW_USEDEFAULT)
      x = y = 0;
    if (w == CW_USEDEFAULT)
      w = h = 0;
  } else {
    win->owner = parent;
    // The default x settles y too, and the default width settles the height. On a 240 by 320
    // screen with a bar of 24 that means 240 by 296 at 0,24.
    if (x == CW_USEDEFAULT) {
      x = area.left;
      y = area.top;
    }
    if (w == CW_USEDEFAULT) {
      w = area.right - area.left;
      h = area.bottom - area.top;
    }
  }
  // A child's place is in its parent's client area; WM_CREATE is told so.
  int left = child ? x + parentWindow->rect.left : x;
  int top = child ? y + parentWindow->rect.top : y;
  win->rect = RECT{left, top, left + std::max(w, 0), top + std::max(h, 0)};

  // The handle table takes ownership here, so from now on the window is reached through its
  // handle.
  HWND hwnd =
      reinterpret_cast<HWND>(Device::get().handles().add(std::move(win)));
  if (!hwnd)
    return nullptr;
  if (child)
    parentWindow->children.push_back(hwnd);
  else
    placeOnTop(hwnd);

  Window *self = window(hwnd);
  HMENU menu =
      child ? reinterpret_cast<HMENU>(uintptr_t(unsigned(id))) : nullptr;
  CREATESTRUCTW cs{param, instance,    menu,  parent,           h,      w, y,
                   x,     LONG(style), title, cls.name.c_str(), exStyle};
  // A procedure that answers -1 vetoes the window; it is then destroyed in the normal way,
  // WM_DESTROY included.
  if (callProc(*self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    destroy(hwnd);
    return nullptr;
  }
  if (!(self = window(hwnd)))
    return nullptr;
  RECT c = self->clientRect();
  callProc(*self, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  if ((self = window(hwnd)) && (style & WS_VISIBLE))
    show(*self, true);
  if (!child && !cls.deviceOwned)
    publishWindows();
  // The window may have been destroyed while it was sized or shown, and its handle must not be
  // returned then.
  return window(hwnd) ? hwnd : nullptr;
}

void WindowManager::sendDestroy(Window &w) {
  HWND h = w.hwnd();
  callProc(w, WM_DESTROY, 0, 0);
  Window *self = Device::get().handles().get<Window>(h);
  if (!self)
    return;
  // A copy, because the children's handlers may change the list while it is walked.
  std::vector<HWND> children = self->children;
  for (HWND c : children)
    if (Window *cw = Device::get().handles().get<Window>(c)) {
      // Set before the child's WM_DESTROY, so that a DestroyWindow call from its handler is
      // refused and the message does not come twice.
      cw->destroying = true;
      sendDestroy(*cw);
    }
}

// Hands activation on before a window goes, while it can still answer its
// WM_ACTIVATE: to its owner, or to the frontmost window that can take it and
// is not going as well.
void WindowManager::passActivationOn(const Window &going) {
  const HWND h = going.hwnd();
  HWND next = nullptr;
  if (Window *o = window(going.owner);
      o && !o->destroying && o->visible && o->enabled)
    next = going.owner;
  for (size_t i = 0; !next && i < stack_.size(); ++i) {
    Window *c = window(stack_[i]);
    // Windows owned by the one that goes are passed over, as they are about to be destroyed with
    // it.
    if (c && !c->destroying && c->owner != h && c->visible && c->enabled &&
        c->takesFocus())
      next = stack_[i];
  }
  activate(next);
}

// Takes a window and its children out of the handle table, the stack or
// its parent's children, and drops their posted messages.
void WindowManager::removeFromTable(Window &w) {
  const HWND h = w.hwnd();
  HandleTable &handles = Device::get().handles();
  // Walks all descendants with a list instead of recursion. No messages are sent here; sendDestroy
  // has done that before.
  std::vector<HWND> pending = w.children;
  while (!pending.empty()) {
    HWND c = pending.back();
    pending.pop_back();
    if (Window *cw = handles.get<Window>(c)) {
      pending.insert(pending.end(), cw->children.begin(), cw->children.end());
      purge(c);
      handles.remove(c);
    }
  }
  if (w.isChild()) {
    if (Window *p = handles.get<Window>(w.parent))
      std::erase(p->children, h);
  } else {
    removeFromStack(h);
  }
  purge(h);
  handles.remove(h); // w goes here
}

bool WindowManager::destroy(HWND h) {
  Window *w = window(h);
  if (!w || w->destroying)
    return false;
  w->destroying = true;
  // Copied now, because the window no longer exists when uncover needs its place.
  bool wasVisible = w->visible;
  RECT was = w->rect;
  bool child = w->isChild();

  if (active_ == h)
    passActivationOn(*w);

  // The windows it owns go first; then WM_DESTROY goes to it and to its
  // children, in the platform's order. Its soft-key bar is the exception:
  // the program destroys that itself on WM_DESTROY, and the shell clears
  // it away afterwards if it did not.
  auto destroyOwned = [this, h](bool bar) {
    // Handles are collected first, since each destroy changes the stack being walked. With bar
    // false the soft-key bar is left for the second round.
    std::vector<HWND> owned;
    for (HWND o : stack_)
      if (Window *ow = window(o); ow && ow->owner == h)
        if (bar || window(h)->menuBar != o)
          owned.push_back(o);
    for (HWND o : owned)
      destroy(o);
  };
  destroyOwned(false);
  if ((w = window(h)))
    sendDestroy(*w);
  if (window(h))
    destroyOwned(true);

  // A handler may have caused the window to leave the table already; it is gone then, which counts
  // as success.
  w = Device::get().handles().get<Window>(h);
  if (!w)
    return true;
  removeFromTable(*w);
  // Only after the removal, so that the window no longer covers what lies beneath it.
  if (wasVisible)
    uncover(was, nullptr);
  if (taskbar_)
    taskbar_->refresh();
  if (!child)
    publishWindows();
  return true;
}

void WindowManager::move(Window &w, const RECT &r, bool repaint) {
  RECT old = w.rect;
  int dx = r.left - old.left, dy = r.top - old.top;
  w.rect = r;
  // Children keep their place in the parent.
  std::vector<HWND> pending = w.children;
  while (!pending.empty()) {
    Window *c = window(pending.back());
    pending.pop_back();
    if (!c)
      continue;
    c->rect = offset(c->rect, dx, dy);
    pending.insert(pending.end(), c->children.begin(), c->children.end());
  }
  HWND h = w.hwnd();
  if (old.right - old.left != r.right - r.left ||
      old.bottom - old.top != r.bottom - r.top)
    callProc(w, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(r.right - r.left, r.bottom - r.top));
  Window *self = window(h);
  if (!self)
    return;
  // What awaits painting is only what lies inside the new client area.
  self->update.intersectWith(self->clientRect());
  if (self->update.empty())
    self->erase = false;
  if (!self->visible)
    return;
  gdi::Region gone = gdi::Region::of(old);
  gone.subtract(r);
  for (const RECT &g : gone.rects)
    uncover(g, self);
  if (repaint)
    invalidate(*self, nullptr, true);
}

bool WindowManager::show(Window &w, bool visible) {
  bool was = w.visible;
  // Without a change nothing is repainted or activated.
  if (was == visible)
    return was;
  w.visible = visible;
  if (visible) {
    w.style |= WS_VISIBLE;
    invalidate(w, nullptr, true);
    for (HWND c : w.children)
      if (Window *cw = window(c))
        invalidate(*cw, nullptr, true);
    // Device windows are not activated by showing them; MessageBoxW does it explicitly.
    if (!w.isChild() && !w.deviceOwned() && w.enabled)
      activate(w.hwnd());
  } else {
    w.style &= ~WS_VISIBLE;
    uncover(w.rect, &w);
    // Hiding the active window hands activation to its owner, or to no window if it has none.
    if (active_ == w.hwnd())
      activate(window(w.owner) ? w.owner : nullptr);
  }
  if (taskbar_)
    taskbar_->refresh();
  return was;
}

void WindowManager::removeFromStack(HWND h) { std::erase(stack_, h); }

void WindowManager::placeOnTop(HWND h) {
  // Removed first, so that a handle stands in the stack only once.
  removeFromStack(h);
  stack_.insert(stack_.begin(), h);
}

void WindowManager::bringToFront(Window &w) {
  if (w.isChild())
    return;
  // The window goes to the front with the windows it owns above it, in
  // their present order.
  gdi::Region before = visibleRegion(w);
  std::vector<HWND> owned;
  for (HWND o : stack_)
    if (Window *ow = window(o); ow && ow->owner == w.hwnd())
      owned.push_back(o);
  placeOnTop(w.hwnd());
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (Window *ow = window(*it))
      bringToFront(*ow);
  // What was hidden and now shows needs painting.
  gdi::Region shown = visibleRegion(w);
  for (const RECT &r : before.rects)
    shown.subtract(r);
  for (const RECT &r : shown.rects) {
    RECT local = offset(r, -w.rect.left, -w.rect.top);
    invalidate(w, &local, true);
  }
}

void WindowManager::activate(HWND h) {
  if (h == active_)
    return;
  HWND old = active_;
  // Set before any procedure runs, so handlers already see the new state. If the WA_INACTIVE
  // handler activates another window, active_ no longer equals h and the second half is skipped.
  active_ = h;
  if (Window *o = window(old))
    callProc(*o, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
  if (Window *n = window(h); n && active_ == h) {
    bringToFront(*n);
    callProc(*n, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  }
  if (taskbar_)
    taskbar_->refresh();
}

HWND WindowManager::focus() const {
  Window *a = window(active_);
  // A disabled window keeps the activation but gets no keys, as while a modal box is open over it.
  return a && a->enabled ? active_ : nullptr;
}

void WindowManager::enable(Window &w, bool enabled) {
  if (w.enabled == enabled)
    return;
  w.enabled = enabled;
  callProc(w, WM_ENABLE, enabled ? 1 : 0, 0);
}

HWND WindowManager::find(LPCWSTR cls, LPCWSTR title) {
  const WindowClass *c = cls ? findClass(cls) : nullptr;
  if (!cls || c)
    for (HWND h : stack_) {
      Window *w = window(h);
      if (!w || w->deviceOwned())
        continue;
      if (c && w->windowClass != c)
        continue;
      if (title && w->title != title)
        continue;
      return h;
    }
  if (!registry_ || (cls && IS_INTRESOURCE(cls)))
    return nullptr;
  std::wstring className = cls ? cls : L"";
  std::wstring windowTitle = title ? title : L"";
  instance::InstanceRegistry::Remote remote;
  if (!registry_->find(cls ? &className : nullptr,
                       title ? &windowTitle : nullptr, remote))
    return nullptr;
  Device::get().foundRunningCopy();
  // One handle for each window of another process, however often found.
  HandleTable &table = Device::get().handles();
  for (RemoteWindow *r : table.all<RemoteWindow>())
    if (r->pid == remote.pid && r->remoteHandle == remote.handle) {
      r->title = remote.title;
      return reinterpret_cast<HWND>(r->handle);
    }
  auto r = std::make_unique<RemoteWindow>();
  r->pid = remote.pid;
  r->startTime = remote.startTime;
  r->remoteHandle = remote.handle;
  r->title = remote.title;
  return reinterpret_cast<HWND>(table.add(std::move(r)));
}

bool WindowManager::setForeground(HWND h, bool withOwned) {
  if (RemoteWindow *r = Device::get().handles().get<RemoteWindow>(h)) {
    bool raised = registry_ && registry_->raise({r->pid, r->startTime,
                                                 r->remoteHandle, r->title},
                                                withOwned);
    // A second start hands over to the running copy: a desktop user would
    // otherwise see nothing happen.
    if (!handOverSaid_) {
      handOverSaid_ = true;
      std::fprintf(
          stderr, "%s\n",
          instance::InstanceRegistry::handOverLine(r->title, raised).c_str());
    }
    return raised;
  }
  Window *w = window(h);
  if (!w || w->isChild())
    return false;
  HWND target = h;
  if (withOwned) {
    // The owned pop-up in front (a modal dialog) takes the activation.
    for (HWND o : stack_)
      if (Window *ow = window(o); ow && ow->owner == h && ow->visible &&
                                  ow->enabled && ow->takesFocus()) {
        target = o;
        break;
      }
  }
  bringToFront(*w);
  activate(target);
  Device::get().backend().raise();
  return true;
}

Window *WindowManager::windowAt(int x, int y) const {
  // The first visible window from the front that holds the point wins. Disabled windows are found
  // too; tap turns them away itself.
  for (HWND h : stack_) {
    Window *w = window(h);
    if (!w || !w->visible || x < w->rect.left || x >= w->rect.right ||
        y < w->rect.top || y >= w->rect.bottom)
      continue;
    // The deepest visible child under the point.
    for (bool found = true; found;) {
      found = false;
      // Children are kept bottom to top, so the search starts at the end to meet the uppermost
      // first. Each hit becomes the new parent until no child holds the point.
      for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window *c = window(*it);
        if (c && c->visible && x >= c->rect.left && x < c->rect.right &&
            y >= c->rect.top && y < c->rect.bottom) {
          w = c;
          found = true;
          break;
        }
      }
    }
    return w;
  }
  return nullptr;
}

} // namespace device::user
