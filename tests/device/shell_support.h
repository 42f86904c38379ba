// Shared by the shell's tests: the module of their own resources (see
// tests/data/shell_test.rc), read from the build tree at run time.
#pragma once

#include "user_dialog_support.h"

#include "tests/data/shell_test.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace user_test {

// The compiled resources, read once: a module's bytes must outlive every
// device that uses them.
inline const std::vector<char> &shellResources() {
  static const std::vector<char> bytes = [] {
    std::ifstream in(SHELL_TEST_RES, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in),
                             std::istreambuf_iterator<char>());
  }();
  return bytes;
}

class ShellTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    const std::vector<char> &res = shellResources();
    ASSERT_GT(res.size(), 32u) << "cannot read " << SHELL_TEST_RES;
    module_ = device::startup::addModule(res.data(), res.size(), false);
    ASSERT_NE(module_, nullptr);
  }
  SHMENUBARINFO barInfo(HWND parent, UINT id = IDR_BAR, DWORD flags = 0) const {
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = parent;
    info.dwFlags = flags;
    info.nToolBarId = id;
    info.hInstRes = module_;
    return info;
  }
  HINSTANCE module_ = nullptr;
};

// Pixels of a screen rectangle that are of one colour.
inline int countPixels(const Rect &r, uint32_t colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      n += device::startup::screenPixel(x, y) == colour;
  return n;
}

} // namespace user_test
