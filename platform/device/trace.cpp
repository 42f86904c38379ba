/*
 * Builds the text of the call log and passes each finished line to the output stream. The `put`
 * overloads append one value each to a string the caller owns, and overload resolution on the
 * argument's type picks the format. Messages, strings and handles go on to shared helpers, so that
 * they look alike as an argument or inside a message. Telling which kind of object a handle names
 * takes the device's handle table, and each line needs the device's clock.
 */
#include "platform/device/trace.h"

#include "platform/base/output_failure.h"
#include "platform/device/device.h"
#include "platform/device/handle_table.h"

#include <cinttypes>
#include <cstdio>
#include <iterator>

namespace device {

void Trace::hold(const std::string &path) { out_.hold(path); }

bool Trace::openHeld(std::string &error) { return out_.openHeld(error); }

void Trace::close() {
  std::string error;
  if (!out_.close(error))
    base::endRunOnOutputFailure("trace", error);
}

// The line is put together whole and written in one go: at time 1500, "Foo(1) = 0" goes out as
// "1500 Foo(1) = 0" and a newline.
void Trace::write(const std::string &line) {
  std::string text = std::to_string(Device::get().elapsed());
  text += ' ';
  text += line;
  text += '\n';
  std::string error;
  if (!out_.write(text, error)) {
    // Closed first, so that nothing the process does while it ends writes
    // to it again.
    std::string ignored;
    // Closing may fail too; its reason is dropped, so that the run's last message carries the
    // first failure.
    out_.close(ignored);
    base::endRunOnOutputFailure("trace", error);
  }
}

void Trace::put(std::string &out, int v) { out += std::to_string(v); }
void Trace::put(std::string &out, unsigned v) { out += std::to_string(v); }
void Trace::put(std::string &out, long v) { out += std::to_string(v); }
void Trace::put(std::string &out, unsigned long v) { out += std::to_string(v); }
void Trace::put(std::string &out, long long v) { out += std::to_string(v); }
void Trace::put(std::string &out, unsigned long long v) {
  out += std::to_string(v);
}
void Trace::put(std::string &out, bool v) { out += v ? "1" : "0"; }

void Trace::put(std::string &out, TraceHex v) {
  // "0x", at most eight digits and the terminator take 11 bytes. Digits are not padded: 1025 gives
  // "0x401".
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%" PRIX32, v.value);
  out += buf;
}

const char *Trace::messageName(UINT message) {
  static const struct {
    UINT number;
    const char *name;
  } names[] = {
      {WM_NULL, "WM_NULL"},
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_INITDIALOG, "WM_INITDIALOG"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_HOTKEY, "WM_HOTKEY"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
  };
  for (const auto &n : names)
    if (n.number == message)
      return n.name;
  return nullptr;
}

// A number not in the table still prints, in hex: 0x400 gives "0x400".
void Trace::put(std::string &out, TraceMessage v) {
  if (const char *name = messageName(v.message))
    out += name;
  else
    put(out, TraceHex{v.message});
}

static void putWide(std::string &out, LPCWSTR s, int length);

void Trace::put(std::string &out, TraceParams v) { putParams(out, v, ", "); }

void Trace::putParams(std::string &out, const TraceParams &v,
                      const char *separator) {
  // Which parameter of these messages is a window or a DC.
  bool wHandle = v.message == WM_ERASEBKGND || v.message == WM_INITDIALOG;
  bool lHandle = v.message == WM_COMMAND || v.message == WM_ACTIVATE;
  // Zero, or a value the table doesn't hold, prints as a plain number. A live one takes its prefix
  // from the object found, since a message parameter has no handle type to go by.
  auto param = [&](auto value, bool handle) {
    const void *h = reinterpret_cast<const void *>(uintptr_t(value));
    if (handle && value && Device::get().handles().find(h))
      put(out, h);
    else
      out += std::to_string(value);
  };
  put(out, TraceMessage{v.message});
  out += separator;
  param(v.wParam, wHandle);
  out += separator;
  // An address in this process differs from run to run: a trace shows what
  // it points to, so that runs of the same input trace the same.
  if (v.lParam && v.message == WM_CREATE)
    out += "&CREATESTRUCTW";
  else if (v.lParam &&
           (v.message == WM_SETTEXT || v.message == WM_SETTINGCHANGE))
    putWide(out, reinterpret_cast<LPCWSTR>(v.lParam), -1);
  else
    param(v.lParam, lHandle);
}

static void putWide(std::string &out, LPCWSTR s, int length) {
  out += '"';
  for (int i = 0; length < 0 ? s[i] != 0 : i < length; ++i) {
    wchar_t c = s[i];
    if (c == L'"' || c == L'\\') {
      // Escaping both keeps the closing quote unambiguous: a"b prints as "a\"b".
      out += '\\';
      out += char(c);
    } else if (c == L'\n') {
      out += "\\n";
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      // Beyond 16 bits the escape takes eight digits, so that U+1F600 never
      // reads as U+1F60 and a "0".
      char buf[12];
      if (unsigned(c) > 0xFFFF)
        std::snprintf(buf, sizeof buf, "\\U%08X", unsigned(c));
      else
        std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
      out += buf;
    }
  }
  out += '"';
}

// Null prints without quotes, which tells it from a string that reads "null".
void Trace::put(std::string &out, TraceText v) {
  if (!v.text)
    out += "null";
  else
    putWide(out, v.text, v.length);
}

// A pointer with nothing above its low 16 bits is a resource number and must not be read as text:
// 101 prints as "#101". Null would pass that test too, so it is checked first.
void Trace::put(std::string &out, LPCWSTR s) {
  if (!s)
    out += "null";
  else if (IS_INTRESOURCE(s))
    out += "#" + std::to_string(uintptr_t(s));
  else
    putWide(out, s, -1);
}

void Trace::put(std::string &out, const RECT *r) {
  if (!r) {
    out += "null";
    return;
  }
  out += '{' + std::to_string(r->left) + ',' + std::to_string(r->top) + ',' +
         std::to_string(r->right) + ',' + std::to_string(r->bottom) + '}';
}

// `call` receives its result before it formats the arguments, so the rectangle is already filled
// when read here.
void Trace::put(std::string &out, TraceOutRect v) { put(out, v.rect); }

void Trace::put(std::string &out, const MSG *m) {
  if (!m) {
    out += "null";
    return;
  }
  out += '{';
  put(out, m->hwnd);
  out += ',';
  putParams(out, TraceParams{m->message, m->wParam, m->lParam}, ",");
  out += '}';
}

void Trace::put(std::string &out, const void *handle) {
  // One prefix a kind of handle, in the order of Kind.
  static const char *const prefixes[] = {"hwnd",  "hdc",   "hbm",   "hbr",
                                         "hpen",  "hfont", "hicon", "hinst",
                                         "hrsrc", "hwnd"};
  // Catches a kind added without a prefix, but not prefixes in the wrong order.
  static_assert(std::size(prefixes) == size_t(Kind::Count));
  if (Object *o = Device::get().handles().find(handle)) {
    putHandle(out, prefixes[size_t(o->kind)], handle);
    return;
  }
  putHandle(out, "h", handle);
}

// Overloads for typed handles come here without a lookup, so their prefix doesn't depend on the
// object still being alive.
void Trace::putHandle(std::string &out, const char *prefix, const void *h) {
  out += prefix;
  out += ':';
  out += std::to_string(HandleTable::number(h));
  // The handset's "handle | 1" (a window with the pop-ups it owns).
  if (reinterpret_cast<uintptr_t>(h) & 1)
    out += "|1";
}

} // namespace device
