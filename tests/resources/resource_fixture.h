// The compiled resources of both programs, read once from the build tree,
// made into modules of a fresh device for every test, and helpers that look
// at their bytes.
#pragma once

#include "platform/startup/control.h"
#include "platform/winapi.h"
#include "resources/resource.h"
#include "tests/resources/res_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace res_test {

// The .res images. They must outlive every device that uses them, so they
// stay loaded for the whole run.
inline const std::vector<uint8_t> &menuEditionImage() {
  static const std::vector<uint8_t> image = readFile(QUARNEL_RES);
  return image;
}
inline const std::vector<uint8_t> &fixedPaceImage() {
  static const std::vector<uint8_t> image = readFile(FIXEDPACE_RES);
  return image;
}

using Bytes = std::vector<uint8_t>;

inline uint16_t wordAt(const Bytes &b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}
inline uint32_t dwordAt(const Bytes &b, size_t at) {
  return uint32_t(wordAt(b, at)) | uint32_t(wordAt(b, at + 2)) << 16;
}
inline int32_t longAt(const Bytes &b, size_t at) {
  return int32_t(dwordAt(b, at));
}

class ResourceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(menuEditionImage().empty()) << "cannot read " QUARNEL_RES;
    ASSERT_FALSE(fixedPaceImage().empty()) << "cannot read " FIXEDPACE_RES;
    device::startup::start(device::Options{});
    menu = device::startup::addModule(menuEditionImage().data(),
                                      menuEditionImage().size(), false);
    fixedPace = device::startup::addModule(fixedPaceImage().data(),
                                           fixedPaceImage().size(), false);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(fixedPace, nullptr);
  }
  void TearDown() override { device::startup::stop(); }

  // A resource's bytes as the program sees them; empty when it is missing.
  static Bytes load(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
      return {};
    const auto *data =
        static_cast<const uint8_t *>(LoadResource(module, found));
    DWORD size = SizeofResource(module, found);
    if (!data)
      return {};
    return Bytes(data, data + size);
  }
  static Bytes load(HMODULE module, LPCWSTR type, int id) {
    return load(module, type, MAKEINTRESOURCEW(id));
  }

  HINSTANCE menu = nullptr;
  HINSTANCE fixedPace = nullptr;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb &) const = default;
  bool black() const { return r == 0 && g == 0 && b == 0; }
  // No component above 24, but not exactly black.
  bool nearBlack() const { return !black() && r <= 24 && g <= 24 && b <= 24; }
  int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

inline std::ostream &operator<<(std::ostream &out, const Rgb &c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A 24-bit bottom-up DIB as the pictures are stored: header, rows, and the
// two trailing bytes. pixel() takes top-down coordinates.
class Dib24 {
public:
  explicit Dib24(Bytes bytes) : bytes_(std::move(bytes)) {}

  const Bytes &bytes() const { return bytes_; }
  uint32_t headerSize() const { return dwordAt(bytes_, 0); }
  int width() const { return longAt(bytes_, 4); }
  int height() const { return longAt(bytes_, 8); }
  int planes() const { return wordAt(bytes_, 12); }
  int bitCount() const { return wordAt(bytes_, 14); }
  uint32_t compression() const { return dwordAt(bytes_, 16); }
  uint32_t sizeImage() const { return dwordAt(bytes_, 20); }
  int xPelsPerMeter() const { return longAt(bytes_, 24); }
  int yPelsPerMeter() const { return longAt(bytes_, 28); }
  uint32_t clrUsed() const { return dwordAt(bytes_, 32); }
  uint32_t clrImportant() const { return dwordAt(bytes_, 36); }
  size_t stride() const { return size_t((width() * 24 + 31) / 32 * 4); }
  // What the header promises: header, rows, two zero bytes.
  size_t expectedSize() const {
    return 40 + stride() * size_t(height() > 0 ? height() : 0) + 2;
  }
  bool complete() const {
    return bytes_.size() >= 40 && width() > 0 && height() > 0 &&
           bytes_.size() >= expectedSize();
  }

  Rgb pixel(int x, int y) const {
    size_t at = 40 + size_t(height() - 1 - y) * stride() + size_t(x) * 3;
    return {bytes_[at + 2], bytes_[at + 1], bytes_[at]};
  }

private:
  Bytes bytes_;
};

} // namespace res_test
