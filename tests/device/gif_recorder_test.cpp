// The GIF of a run, read back by an independent decoder (ImageMagick): one
// frame for each presented change holding only the changed rectangle, each
// shown until the next change, the delays adding up to the run's time, and
// the colours exact while the screen has at most 256 of them.
#include "platform/files/gif_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using device::PixelFormat;
using device::Surface;
using device::files::GifRecorder;

constexpr int W = 64, H = 48;

std::string gifPath(const std::string &name) {
  return testing::TempDir() + "gif_recorder_test_" + name;
}

std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What ImageMagick reads of each frame: "delay width height x y".
std::vector<std::string> frames(const std::string &gif) {
  std::string out = gif + ".txt";
  std::string command =
      "identify -format '%T %w %h %X %Y\\n' '" + gif + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readAll(out);
  std::vector<std::string> lines;
  std::istringstream in(readAll(out));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Every frame as the decoder composes it, 0x00RRGGBB pixels.
std::vector<std::vector<uint32_t>> composed(const std::string &gif, int count) {
  std::string raw = gif + ".rgb";
  std::string command =
      "convert '" + gif + "' -coalesce -depth 8 rgb:'" + raw + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string bytes = readAll(raw);
  std::vector<std::vector<uint32_t>> out;
  size_t frameBytes = size_t(W) * H * 3;
  EXPECT_EQ(bytes.size(), frameBytes * size_t(count));
  for (size_t f = 0; f + frameBytes <= bytes.size(); f += frameBytes) {
    std::vector<uint32_t> pixels;
    for (size_t i = f; i < f + frameBytes; i += 3)
      pixels.push_back(uint32_t(uint8_t(bytes[i])) << 16 |
                       uint32_t(uint8_t(bytes[i + 1])) << 8 |
                       uint8_t(bytes[i + 2]));
    out.push_back(pixels);
  }
  return out;
}

std::vector<uint32_t> pixelsOf(const Surface &s) {
  std::vector<uint32_t> p;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      p.push_back(s.pixel(x, y));
  return p;
}

void fill(Surface &s, int x0, int y0, int x1, int y1, uint32_t colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      s.setPixel(x, y, colour);
}

std::string finish(device::files::GifRecorder &gif, const Surface &screen,
                   uint32_t at, const std::string &name) {
  std::string bytes, error;
  EXPECT_TRUE(gif.finish(screen, at, bytes, error)) << error;
  std::string path = gifPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// One step of a run: at `at` ms a rectangle is painted (or nothing, when
// empty) and the screen presented.
struct Step {
  uint32_t at;
  int x0, y0, x1, y1;
  uint32_t colour;
};

TEST(GifRecorderTest, EachChangeIsAFrameOfItsRectangleShownUntilTheNext) {
  const Step steps[] = {
      {40, 0, 0, W, H, 0x336699},    // the first present: the whole screen
      {140, 10, 5, 20, 9, 0xFF0000}, // 100 ms later: 10 x 4 at (10, 5)
      {200, 0, 0, 0, 0, 0},          // presented, nothing changed: no frame
      {300, 30, 30, 34, 40, 0x00FF00},
      {305, 2, 40, 6, 44, 0x0000FF}, // 5 ms later: joins the one before
      {417, 0, 0, 1, 1, 0xFFFFFF},
  };
  Surface screen(W, H, PixelFormat::Xrgb32);
  device::files::GifRecorder gif(W, H);
  std::vector<std::vector<uint32_t>> shown;
  for (const Step &s : steps) {
    fill(screen, s.x0, s.y0, s.x1, s.y1, s.colour);
    gif.present(screen, s.at);
    if (s.at != 200 && s.at != 300)
      shown.push_back(pixelsOf(screen));
  }
  std::string path = finish(gif, screen, 1000, "steps.gif");
  // Centiseconds from the first present, rounded there and not frame by
  // frame: 0, 10, 26, 38, and the end at 96.
  const std::vector<std::string> expected = {"10 64 48 +0 +0", "16 10 4 +10 +5",
                                             "12 32 14 +2 +30", "58 1 1 +0 +0"};
  std::vector<std::string> got = frames(path);
  EXPECT_EQ(got, expected);
  std::vector<std::vector<uint32_t>> decoded = composed(path, 4);
  ASSERT_EQ(decoded.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_TRUE(decoded[i] == shown[i]) << "frame " << i;
}

TEST(GifRecorderTest, RoundingCarriesSoThatTheDelaysAddUpToTheRun) {
  // A change every 17 ms: no frame can show for 1.7 centiseconds.
  Surface screen(W, H, PixelFormat::Xrgb32);
  device::files::GifRecorder gif(W, H);
  for (uint32_t i = 0; i < 60; ++i) {
    screen.setPixel(int(i), 0, 0x010101 * (i + 1));
    gif.present(screen, 1000 + 17 * i);
  }
  std::string path = finish(gif, screen, 1000 + 17 * 60, "carry.gif");
  int total = 0, shortest = 1 << 30;
  std::vector<std::string> got = frames(path);
  for (const std::string &line : got) {
    int delay = std::stoi(line);
    total += delay;
    shortest = std::min(shortest, delay);
  }
  EXPECT_EQ(total, 102) << "17 ms x 60 = 1020 ms";
  EXPECT_GE(shortest, int(device::files::GIF_MIN_DELAY));
  EXPECT_GE(got.size(), 30u);
}

TEST(GifRecorderTest, AScreenShownLongerThanAFrameHoldsGoesOnInMoreFrames) {
  Surface screen(W, H, PixelFormat::Xrgb32);
  device::files::GifRecorder gif(W, H);
  gif.present(screen, 0);
  screen.setPixel(5, 5, 0xFFFFFF);
  // 700 000 ms: 70 000 centiseconds, more than the 65 535 a frame holds.
  gif.present(screen, 700000);
  std::string path = finish(gif, screen, 700100, "long.gif");
  EXPECT_EQ(frames(path),
            (std::vector<std::string>{"65535 64 48 +0 +0", "4465 1 1 +0 +0",
                                      "10 1 1 +5 +5"}));
}

// Decoders show a frame of 0 or 1 centiseconds for 10, so no frame is
// given less than 2: a last frame that the run's end cuts shorter borrows
// from the frame before it (the delays still add up to the run), and so
// does the last part of a frame longer than one frame holds. Only where
// the frame before has nothing to lend does the animation come out longer.
TEST(GifRecorderTest, NoFrameShowsForLessThanTwoCentiseconds) {
  const struct {
    const char *name;
    std::vector<uint32_t> changes; // ms of each present, the first included
    uint32_t end;
    std::vector<int> delays;
  } cases[] = {
      {"EndsAMillisecondAfterTheLastChange", {0, 500}, 501, {48, 2}},
      {"EndsFiveMillisecondsAfter", {0, 500}, 505, {49, 2}},
      {"EndsAtTheLastChange", {0, 500}, 500, {48, 2}},
      {"EndsLateEnough", {0, 500}, 520, {50, 2}},
      {"OneFrameOnly", {0}, 0, {2}},
      {"NothingToLend", {0, 20}, 30, {2, 2}},
      {"LongerThanAFrameHolds", {0, 655360}, 656360, {65534, 2, 100}},
      {"TheLongestRun", {0}, UINT32_MAX, {}},
  };
  for (const auto &c : cases) {
    Surface screen(W, H, PixelFormat::Xrgb32);
    device::files::GifRecorder gif(W, H);
    for (size_t i = 0; i < c.changes.size(); ++i) {
      screen.setPixel(int(i), 0, 0xFFFFFF);
      gif.present(screen, c.changes[i]);
    }
    std::string path = finish(gif, screen, c.end, "short.gif");
    std::vector<int> delays;
    long long total = 0;
    for (const std::string &line : frames(path)) {
      delays.push_back(std::stoi(line));
      total += delays.back();
      EXPECT_GE(delays.back(), int(device::files::GIF_MIN_DELAY)) << c.name;
    }
    if (!c.delays.empty())
      EXPECT_EQ(delays, c.delays) << c.name;
    else
      EXPECT_EQ(total, (UINT32_MAX + 5ll) / 10) << c.name << ": 2^32 - 1 ms";
  }
}

TEST(GifRecorderTest, ColoursAreExactUpTo256AndCloseBeyond) {
  Surface screen(W, H, PixelFormat::Xrgb32);
  device::files::GifRecorder gif(W, H);
  // 256 colours, and no other, in the first frame.
  for (int i = 0; i < W * H; ++i) {
    uint32_t c = uint32_t(i % 256);
    screen.setPixel(i % W, i / W, c << 16 | (255 - c) << 8 | (c * 3 & 0xFF));
  }
  gif.present(screen, 0);
  std::vector<uint32_t> first = pixelsOf(screen);
  // A colour beyond the 256: the frame brings its own table, still exact.
  fill(screen, 0, 10, 3, 12, 0xABCDEF);
  gif.present(screen, 100);
  std::vector<uint32_t> second = pixelsOf(screen);
  // 600 colours in one rectangle: reduced, each channel near the original.
  for (int i = 0; i < 600; ++i)
    screen.setPixel(i % W, 20 + i / W,
                    uint32_t(i * 7 % 256) << 16 | uint32_t(i % 251) << 8 |
                        uint32_t(i * 13 % 256));
  gif.present(screen, 200);
  std::vector<uint32_t> third = pixelsOf(screen);
  // 256 colours and a few rare ones: the frequent ones stay exact.
  for (int i = 0; i < W * H; ++i) {
    uint32_t c = uint32_t(i % 256);
    screen.setPixel(i % W, i / W, c << 16 | c << 8 | 0x40);
  }
  for (int i = 0; i < 30; ++i)
    screen.setPixel(i * 2, 47, uint32_t(i) << 16 | 0x0141);
  gif.present(screen, 300);
  std::string path = finish(gif, screen, 400, "colours.gif");
  std::vector<std::vector<uint32_t>> decoded = composed(path, 4);
  ASSERT_EQ(decoded.size(), 4u);
  EXPECT_TRUE(decoded[0] == first);
  EXPECT_TRUE(decoded[1] == second);
  int worst = 0;
  for (size_t i = 0; i < decoded[2].size(); ++i)
    for (int shift : {0, 8, 16}) {
      int a = int(decoded[2][i] >> shift & 0xFF);
      int b = int(third[i] >> shift & 0xFF);
      worst = std::max(worst, std::abs(a - b));
    }
  EXPECT_LE(worst, 48);
  EXPECT_GT(worst, 0) << "600 colours cannot all be exact";
  std::vector<uint32_t> fourth = pixelsOf(screen);
  size_t exact = 0;
  for (size_t i = 0; i < fourth.size(); ++i)
    exact += decoded[3][i] == fourth[i];
  EXPECT_EQ(exact, fourth.size() - 30) << "all but the rare 30";
}

TEST(GifRecorderTest, TheDelaysAddUpToTheRunUpToTheClocksLastMillisecond) {
  // Runs of 2^32 - 1 ms from 0 ms and a few ms on: rounding the time since
  // the first frame must not wrap around the clock.
  for (uint32_t first : {0u, 4u}) {
    Surface screen(W, H, PixelFormat::Xrgb32);
    device::files::GifRecorder gif(W, H);
    gif.present(screen, first);
    screen.setPixel(5, 5, 0xFFFFFF);
    gif.present(screen, UINT32_MAX - 1);
    std::string path = finish(gif, screen, UINT32_MAX, "clock_end.gif");
    uint64_t total = 0;
    for (const std::string &line : frames(path))
      total += std::stoul(line);
    EXPECT_EQ(total, (uint64_t(UINT32_MAX - first) + 5) / 10) << first;
  }
}

} // namespace
