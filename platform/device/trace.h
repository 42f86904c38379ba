// The relay log: one line per API call the program makes,
//   <virtual ms> <Function>(<arguments>) = <result>
// with handles as hwnd:N, hdc:N, hbm:N..., rectangles as {l,t,r,b} and
// strings in double quotes. Calls that poll and find nothing new (an empty
// PeekMessageW, GetTickCount) are left out, so a minute of play stays small.
#pragma once

#include "platform/base/output_stream.h"
#include "platform/winapi.h"

#include <string>

namespace device {

// Wrappers that tell the trace how to print a value.
struct TraceText { // a string with an explicit length (-1: zero-terminated)
  LPCWSTR text;
  int length;
};
struct TraceMessage { // a message number, printed by name when known
  UINT message;
};
// A message with its parameters: "WM_NAME, wParam, lParam", the
// parameters that carry a handle printed as one when they name a live
// object.
struct TraceParams {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
struct TraceHex {
  uint32_t value;
};
struct TraceOutRect { // a rectangle filled by the call: printed afterwards
  const RECT *rect;
};

class Trace {
public:
  // Traces to `path` from now on, the lines kept in memory until
  // openHeld() (the run's outputs wait until it is known to go ahead).
  void hold(const std::string &path);
  // Opens the file and writes the lines kept; false, with `error` naming
  // the file and the reason, when it cannot be opened for writing.
  bool openHeld(std::string &error);
  bool held() const { return out_.isHeld(); }
  // Forgets a held trace: its file is never touched.
  void drop() { out_.drop(); }
  // Flushes and closes the trace; a failure ends the run with status 2, as
  // a failed write does.
  void close();
  bool enabled() const { return out_.takesWrites(); }

  // Every API entry point opens a Scope. Calls that the device makes to
  // itself inside another call are not traced, only the program's own; a
  // ProgramCode scope around a call into the program (a window procedure)
  // makes the program's calls from there traced again.
  struct Scope {
    Scope() { ++depth_; }
    ~Scope() { --depth_; }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
  };
  struct ProgramCode {
    ProgramCode() : saved(depth_) { depth_ = 0; }
    ~ProgramCode() { depth_ = saved; }
    ProgramCode(const ProgramCode &) = delete;
    ProgramCode &operator=(const ProgramCode &) = delete;
    int saved;
  };

  template <class R, class... A>
  R call(const char *name, R result, const A &...args) {
    countCall();
    if (traced()) {
      std::string line = callText(name, args...);
      line += " = ";
      put(line, result);
      write(line);
    }
    return result;
  }
  template <class... A> void callVoid(const char *name, const A &...args) {
    countCall();
    if (traced())
      write(callText(name, args...));
  }

  // How many calls of the program's own the trace has seen (logged or
  // not): a backend learns from it whether the program did anything
  // between two of its poll points.
  uint64_t programCalls() const { return programCalls_; }

  // The name of a message number the trace knows by name, or null.
  static const char *messageName(UINT message);

  static void put(std::string &out, int v);
  static void put(std::string &out, unsigned v);
  static void put(std::string &out, long v);
  static void put(std::string &out, unsigned long v);
  static void put(std::string &out, long long v);
  static void put(std::string &out, unsigned long long v);
  static void put(std::string &out, bool v);
  static void put(std::string &out, TraceHex v);
  static void put(std::string &out, TraceMessage v);
  static void put(std::string &out, TraceParams v);
  static void put(std::string &out, TraceText v);
  static void put(std::string &out, TraceOutRect v);
  static void put(std::string &out, LPCWSTR s);
  static void put(std::string &out, const RECT *r);
  static void put(std::string &out, const MSG *m);
  static void put(std::string &out, const void *handle); // any handle
  static void put(std::string &out, HWND h) { putHandle(out, "hwnd", h); }
  static void put(std::string &out, HDC h) { putHandle(out, "hdc", h); }
  static void put(std::string &out, HBITMAP h) { putHandle(out, "hbm", h); }
  static void put(std::string &out, HBRUSH h) { putHandle(out, "hbr", h); }
  static void put(std::string &out, HPEN h) { putHandle(out, "hpen", h); }
  static void put(std::string &out, HFONT h) { putHandle(out, "hfont", h); }
  static void put(std::string &out, HICON h) { putHandle(out, "hicon", h); }
  static void put(std::string &out, HMENU h) { putHandle(out, "hmenu", h); }
  static void put(std::string &out, HINSTANCE h) { putHandle(out, "hinst", h); }
  static void put(std::string &out, HRSRC h) { putHandle(out, "hrsrc", h); }

private:
  bool traced() const { return enabled() && depth_ <= 1; }
  void countCall() {
    if (depth_ <= 1)
      ++programCalls_;
  }
  // "Name(argument, argument)".
  template <class... A>
  static std::string callText(const char *name, const A &...args) {
    std::string text = name;
    text += '(';
    [[maybe_unused]] bool first = true;
    ((append(text, args, first)), ...);
    text += ')';
    return text;
  }
  template <class T>
  static void append(std::string &out, const T &v, bool &first) {
    if (!first)
      out += ", ";
    first = false;
    put(out, v);
  }
  static void putHandle(std::string &out, const char *prefix, const void *h);
  static void putParams(std::string &out, const TraceParams &v,
                        const char *separator);
  void write(const std::string &line);

  base::OutputStream out_;
  uint64_t programCalls_ = 0;
  static inline int depth_ = 0;
};

} // namespace device
