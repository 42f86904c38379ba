// Dialog templates built in the tests, in the standard layout, and a dialog
// procedure that writes down what it gets and runs a test's own handling.
#pragma once

#include "user_support.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace user_test {

// Class ordinals of the predefined controls.
constexpr WORD BUTTON_CLASS = 0x80;
constexpr WORD STATIC_CLASS = 0x82;

// A standard dialog template: the header, then items each on a DWORD
// boundary. WORDs in a vector, so the start is DWORD-aligned as well.
class TemplateBuilder {
public:
  TemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx,
                  short cy, const wchar_t *caption, WORD pointSize = 0,
                  const wchar_t *face = nullptr) {
    dword(style | (pointSize ? DWORD(DS_SETFONT) : 0));
    dword(exStyle);
    count_ = words_.size();
    word(0); // items, counted as they come
    word(WORD(x));
    word(WORD(y));
    word(WORD(cx));
    word(WORD(cy));
    word(0); // no menu
    word(0); // the dialog class
    string(caption);
    if (pointSize) {
      word(pointSize);
      string(face ? face : L"");
    }
  }

  // An item whose title is text.
  TemplateBuilder &item(DWORD style, short x, short y, short cx, short cy,
                        WORD id, WORD classOrdinal, const wchar_t *title) {
    itemHead(style, x, y, cx, cy, id, classOrdinal);
    string(title);
    word(0); // no extra data
    return *this;
  }
  // An item whose title is a number (an icon's resource id).
  TemplateBuilder &item(DWORD style, short x, short y, short cx, short cy,
                        WORD id, WORD classOrdinal, WORD titleOrdinal) {
    itemHead(style, x, y, cx, cy, id, classOrdinal);
    word(0xFFFF);
    word(titleOrdinal);
    word(0);
    return *this;
  }

  LPCDLGTEMPLATEW get() const {
    return reinterpret_cast<LPCDLGTEMPLATEW>(words_.data());
  }
  const std::vector<WORD> &words() const { return words_; }
  size_t bytes() const { return words_.size() * sizeof(WORD); }

private:
  void word(WORD w) { words_.push_back(w); }
  void dword(DWORD d) {
    word(WORD(d & 0xFFFF));
    word(WORD(d >> 16));
  }
  void string(const wchar_t *s) {
    for (; s && *s; ++s)
      word(WORD(*s));
    word(0);
  }
  void itemHead(DWORD style, short x, short y, short cx, short cy, WORD id,
                WORD classOrdinal) {
    if (words_.size() % 2)
      word(0);
    dword(style);
    dword(0);
    word(WORD(x));
    word(WORD(y));
    word(WORD(cx));
    word(WORD(cy));
    word(id);
    word(0xFFFF);
    word(classOrdinal);
    ++words_[count_];
  }

  std::vector<WORD> words_;
  size_t count_ = 0;
};

// The dialog procedure of the tests: writes every message into the
// recorder's log, then asks `dialogHandler` (when set) for the answer.
inline std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> &dialogHandler() {
  static std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> h;
  return h;
}

inline INT_PTR CALLBACK recordingDialogProc(HWND h, UINT m, WPARAM w,
                                            LPARAM l) {
  recorder().log.push_back(Logged{h, m, w, l});
  return dialogHandler() ? dialogHandler()(h, m, w, l) : FALSE;
}

class DialogTest : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    dialogHandler() = nullptr;
    owner_ = topLevel();
    pump();
    log().clear();
  }
  void TearDown() override {
    dialogHandler() = nullptr;
    DeviceTest::TearDown();
  }
  INT_PTR run(const TemplateBuilder &t, LPARAM param = 0) {
    return DialogBoxIndirectParamW(nullptr, t.get(), owner_,
                                   recordingDialogProc, param);
  }
  void onDialog(std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> h) {
    dialogHandler() = std::move(h);
  }
  // The dialog's messages of the kinds named.
  std::vector<Logged> dialogMessages(std::initializer_list<UINT> kinds) {
    std::vector<Logged> out;
    for (const Logged &m : log())
      for (UINT k : kinds)
        if (m.message == k && m.hwnd != owner_)
          out.push_back(m);
    return out;
  }
  uint32_t soon(uint32_t ms = 100) const {
    return device::startup::elapsed() + ms;
  }

  HWND owner_ = nullptr;
};

} // namespace user_test
