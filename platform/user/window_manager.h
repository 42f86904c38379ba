// The window manager: classes, windows in their stacking order, activation,
// the message queue, painting bookkeeping, and the routing of keys and taps.
// Its parts are in window_manager.cpp (classes, windows, activation),
// window_painting.cpp, window_messages.cpp and window_input.cpp.
#pragma once

#include "platform/device/backend.h"
#include "platform/device/presentation.h"
#include "platform/gdi/draw_area.h"
#include "platform/user/window.h"
#include "platform/winapi.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace device::instance {
class InstanceRegistry;
} // namespace device::instance

namespace device::user {

class Taskbar;

class WindowManager : public InputSink, public Presentation {
public:
  WindowManager();
  ~WindowManager() override;
  void start();    // makes the device's own bars, once the backend runs
  void shutdown(); // destroys every window, at device stop
  // Whether other starts can find this process's windows (the device is a
  // shared one and its registry works): only such a start can hand over.
  bool sharesDevice() const;

  // ---- Classes
  ATOM registerClass(const WNDCLASSW &wc, bool deviceOwned);
  bool unregisterClass(LPCWSTR name);
  const WindowClass *findClass(LPCWSTR nameOrAtom) const;
  // A class whose procedure is the device's own, registered on first use.
  const WindowClass &deviceClass(LPCWSTR name, WNDPROC proc,
                                 bool takesFocus = true);

  // ---- Windows
  Window *window(HWND h) const;
  HWND create(DWORD exStyle, const WindowClass &cls, LPCWSTR title, DWORD style,
              int x, int y, int w, int h, HWND parent, int id,
              HINSTANCE instance, LPVOID param);
  bool destroy(HWND h);
  void move(Window &w, const RECT &r, bool repaint);
  bool show(Window &w, bool visible);
  void bringToFront(Window &w);
  void activate(HWND h); // makes h the active window (null: none)
  HWND active() const { return active_; }
  HWND focus() const; // where keys go
  void enable(Window &w, bool enabled);
  // A window of this process, or failing that of another process on the
  // same named device.
  HWND find(LPCWSTR cls, LPCWSTR title);
  // Brings a window forward; a remote one is asked to come forward by its
  // own process.
  bool setForeground(HWND h, bool withOwned);
  void titleChanged(Window &w);
  // Top-level windows, front to back.
  const std::vector<HWND> &stack() const { return stack_; }
  RECT workArea() const; // the screen below the taskbar
  Taskbar *taskbar() const { return taskbar_.get(); }

  // The part of the screen a window's client area may draw on.
  gdi::Region visibleRegion(const Window &w) const;
  // What a window DC of this window may draw on: the GDI's window-area
  // query (see draw_area.h), installed by start().
  static bool drawArea(HWND window, gdi::DrawArea &out);

  // ---- Painting
  void invalidate(Window &w, const RECT *clientRect, bool erase);
  void validate(Window &w, const RECT *clientRect);
  // Invalidates what a screen rectangle uncovers on the windows below
  // position `below` of the stack (all windows when below is null).
  void uncover(const RECT &screenRect, const Window *below);

  // ---- Messages
  LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT callProc(Window &w, UINT msg, WPARAM wp, LPARAM lp);
  bool post(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool next = false);
  void postQuit(int code);
  // Takes the next message that passes the filter; false when none.
  bool take(MSG &out, HWND filter, UINT min, UINT max, bool remove);
  void purge(HWND h); // drops the posted messages of a destroyed window

  // ---- Modal loops: each one that runs has an end flag here, so that
  // closing the desktop window can end them all.
  // A box opened after the desktop window was closed ends at once.
  void pushModal(bool *endFlag) {
    if (closeRequested_)
      *endFlag = true;
    modal_.push_back(endFlag);
  }
  void popModal() { modal_.pop_back(); }

  // Whether another start asked this program to come forward since the
  // last look; the request itself is served at the program's next
  // retrieval. For a backend whose program cannot run now (paused).
  bool raiseRequested() override;
  int watchRequests() override;
  void requestsArrived() override;
  // The root of the active window's owners, its title and its class's
  // icon (front_program.cpp).
  FrontProgram frontProgram() override;

  // ---- InputSink
  void key(UINT vk, bool down) override;
  void tap(int x, int y) override;
  void close() override;

private:
  void publishWindows();
  void removeFromStack(HWND h);
  void placeOnTop(HWND h);
  Window *windowAt(int x, int y) const;
  bool takePaint(MSG &out, HWND filter, UINT min, UINT max);
  bool findPaint(Window &w, MSG &out, HWND filter, UINT min, UINT max);
  bool passes(const MSG &m, HWND filter, UINT min, UINT max) const;
  bool isSelfOrDescendant(HWND ancestor, HWND h) const;
  void sendDestroy(Window &w);
  // Parts of destroy.
  void passActivationOn(const Window &going);
  void removeFromTable(Window &w);
  // Parts of take: requests of other processes to come forward, and the
  // desktop window's close turned into WM_CLOSE (true: a modal loop must
  // wake up first).
  void serveRemoteRequests();
  bool deliverCloseRequest();

  std::vector<std::unique_ptr<WindowClass>> classes_;
  ATOM nextAtom_ = 0xC000;
  std::vector<HWND> stack_; // top-level windows, front first
  HWND active_ = nullptr;
  std::deque<MSG> queue_;
  bool quitPosted_ = false;
  int quitCode_ = 0;
  std::vector<bool *> modal_;
  bool closeRequested_ = false;
  bool keyDown_[256] = {};
  std::unique_ptr<Taskbar> taskbar_;
  std::unique_ptr<instance::InstanceRegistry> registry_;
  bool handOverSaid_ = false;
};

// The running device's window manager: what the API functions work on.
WindowManager &windowManager();

} // namespace device::user
