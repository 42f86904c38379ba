// The game presents a 240 x 268 back buffer every frame and the keyed blit
// converts 24-bit copies both ways: each copy is measured beside a plain
// memcpy of the same number of destination bytes, the bound it is judged
// against.
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int PICTURE_WIDTH = 240;
constexpr int PICTURE_HEIGHT = 268;

// Two memory DCs holding bitmaps of the given formats (0: the screen's).
class BlitPair {
public:
  BlitPair(int sourceBits, int destBits) {
    device::startup::start(device::Options{});
    screen_ = GetDC(nullptr);
    source_ = CreateCompatibleDC(screen_);
    dest_ = CreateCompatibleDC(screen_);
    sourceBitmap_ = make(sourceBits);
    destBitmap_ = make(destBits);
    // SelectObject returns the bitmap the DC held before. The destructor puts it back first,
    // because a bitmap still selected into a DC must not be deleted.
    oldSource_ = SelectObject(source_, sourceBitmap_);
    oldDest_ = SelectObject(dest_, destBitmap_);
  }
  ~BlitPair() {
    SelectObject(source_, oldSource_);
    SelectObject(dest_, oldDest_);
    DeleteObject(sourceBitmap_);
    DeleteObject(destBitmap_);
    DeleteDC(source_);
    DeleteDC(dest_);
    ReleaseDC(nullptr, screen_);
    device::startup::stop();
  }
  BlitPair(const BlitPair &) = delete;
  BlitPair &operator=(const BlitPair &) = delete;

  BOOL copy() {
    return BitBlt(dest_, 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, source_, 0, 0,
                  SRCCOPY);
  }

private:
  HBITMAP make(int bits) {
    // Made from the screen's DC, not a memory DC: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would be monochrome too.
    if (bits == 0)
      return CreateCompatibleBitmap(screen_, PICTURE_WIDTH, PICTURE_HEIGHT);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = PICTURE_WIDTH;
    info.bmiHeader.biHeight = PICTURE_HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bits);
    info.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    // The section owns its pixel memory, which goes with DeleteObject, so the pointer can be
    // dropped here.
    return CreateDIBSection(screen_, &info, DIB_RGB_COLORS, &pixels, nullptr,
                            0);
  }

  HDC screen_, source_, dest_;
  HBITMAP sourceBitmap_, destBitmap_;
  HGDIOBJ oldSource_, oldDest_;
};

void BM_Memcpy32(benchmark::State &state) {
  // 240 x 268 x 4 = 257280 bytes, the size of one 32-bit picture. Both vectors are written before
  // the loop, so first-touch page faults stay out of the timing.
  std::vector<uint8_t> from(size_t(PICTURE_WIDTH) * PICTURE_HEIGHT * 4, 1),
      to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size()));
}
BENCHMARK(BM_Memcpy32);

void blit(benchmark::State &state, int sourceBits, int destBits) {
  // Built outside the loop, so that starting the device and making the bitmaps are not timed.
  BlitPair pair(sourceBits, destBits);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pair.copy());
    benchmark::ClobberMemory();
  }
  // A 24-bit row is padded to a multiple of four bytes: 240 x 3 = 720 already is one, so (720 + 3)
  // / 4 * 4 stays 720. Any other depth is counted at four bytes a pixel, 960 a row.
  int destBytes =
      destBits == 24 ? ((PICTURE_WIDTH * 3 + 3) / 4) * 4 : PICTURE_WIDTH * 4;
  state.SetBytesProcessed(int64_t(state.iterations()) * destBytes *
                          PICTURE_HEIGHT);
}

void BM_BitBlt32to32(benchmark::State &state) { blit(state, 0, 0); }
BENCHMARK(BM_BitBlt32to32);

void BM_BitBlt24to32(benchmark::State &state) { blit(state, 24, 0); }
BENCHMARK(BM_BitBlt24to32);

// Throughput counts destination bytes, here 720 x 268 = 192960 a copy, fewer than the 257280 of
// BM_Memcpy32.
void BM_BitBlt32to24(benchmark::State &state) { blit(state, 0, 24); }
BENCHMARK(BM_BitBlt32to24);

} // namespace
