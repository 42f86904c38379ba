// The window manager's painting bookkeeping: what each window may draw on,
// what needs painting, and what a window that goes uncovers.
#include "platform/user/window_manager.h"

#include "platform/device/device.h"
#include "platform/gdi/draw_area.h"
#include "platform/user/taskbar.h"

#include <algorithm>

namespace device::user {

// Works in screen coordinates: starts from the window's rectangle, cuts it to each ancestor, then
// takes away what lies in front. Siblings and the window's own children are not subtracted.
gdi::Region WindowManager::visibleRegion(const Window &w) const {
  Device &d = Device::get();
  RECT screen{0, 0, d.screen().width(), d.screen().height()};
  // Every window up to the top must be visible.
  const Window *top = &w;
  for (const Window *p = &w; p;
       p = p->isChild() ? window(p->parent) : nullptr) {
    if (!p->visible)
      return gdi::Region{};
    top = p;
  }
  gdi::Region r = gdi::Region::of(intersect(w.rect, screen));
  for (const Window *p = &w; p->isChild();) {
    p = window(p->parent);
    // A parent handle that no longer resolves leaves nothing to draw on.
    if (!p)
      return gdi::Region{};
    r.intersectWith(p->rect);
  }
  if (taskbar_)
    r.subtract(taskbar_->rect());
  // The stack runs front first, so only windows ahead of the top-level ancestor cover it: with A,
  // B, C and a child of B, just A is subtracted.
  for (HWND h : stack_) {
    if (h == top->hwnd())
      break;
    if (Window *above = window(h); above && above->visible)
      r.subtract(above->rect);
  }
  return r;
}

bool WindowManager::drawArea(HWND h, gdi::DrawArea &out) {
  WindowManager &wm = Device::get().windows();
  Window *w = wm.window(h);
  if (!w)
    return false;
  out.origin = POINT{w->rect.left, w->rect.top};
  out.clip = wm.visibleRegion(*w);
  return true;
}

// ---- Painting -----------------------------------------------------------

void WindowManager::invalidate(Window &w, const RECT *clientRect, bool erase) {
  RECT r = clientRect ? intersect(*clientRect, w.clientRect()) : w.clientRect();
  if (isEmpty(r))
    return;
  // Past 64 pieces the bounding box replaces them; it can add area to repaint but loses none.
  w.update.add(r);
  // Many small pieces are not worth keeping apart.
  if (w.update.rects.size() > 64)
    w.update = gdi::Region::of(w.update.bounds());
  // Sticky: a later call without erase keeps an earlier request, until validate empties the
  // region.
  w.erase = w.erase || erase;
}

void WindowManager::validate(Window &w, const RECT *clientRect) {
  if (clientRect)
    w.update.subtract(*clientRect);
  else
    w.update.rects.clear();
  if (w.update.empty())
    w.erase = false;
}

void WindowManager::uncover(const RECT &screenRect, const Window *below) {
  bool behind = below == nullptr;
  for (HWND h : stack_) {
    Window *w = window(h);
    if (!w)
      continue;
    // The window `below` itself is skipped too; marking starts with the next one.
    if (!behind) {
      behind = w == below;
      continue;
    }
    if (!w->visible)
      continue;
    std::vector<Window *> pending{w};
    while (!pending.empty()) {
      Window *c = pending.back();
      pending.pop_back();
      RECT i = intersect(screenRect, c->rect);
      // Ends this branch: the children are not looked at either.
      if (isEmpty(i) || !c->visible)
        continue;
      // Screen to client: for a window at (20,40), the piece (20,50)-(100,90) becomes
      // (0,10)-(80,50).
      RECT local = offset(i, -c->rect.left, -c->rect.top);
      invalidate(*c, &local, true);
      for (HWND ch : c->children)
        if (Window *cw = window(ch))
          pending.push_back(cw);
    }
  }
}

} // namespace device::user
