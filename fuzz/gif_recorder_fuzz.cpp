// The GIF writer on a short run of a small screen: the input paints a few
// changes (rectangles, pixels, patterns of up to millions of colours) and
// presents each after a step of time, then ends the run. The GIF's bytes
// are read back by giflib and every frame is held to what went in:
//
// - Frames: one for the first present, holding the whole screen, and one
//   for each later present that changed the screen, holding a rectangle
//   that covers the change. A present that changed nothing makes none.
// - Delays, in centiseconds, rounded from the first present, halves up:
//   a frame presented at t ms shows from cs(t) = (t - first + 5) / 10, so
//   its delay is cs(next) - cs(t) and the delays add up to cs(end). A change
//   less than GIF_MIN_DELAY after the frame it follows joins that frame
//   (which then shows the later screen). The last frame shows until cs(end),
//   but never less than GIF_MIN_DELAY: it borrows from the frame before when
//   that can spare it, else the animation runs that much longer. A delay
//   beyond 65535 cs is split into frames of one unchanged pixel for the
//   rest, 65535 at most each, the last part at least GIF_MIN_DELAY.
// - Pixels: the frames composed one on another (no disposal, no
//   transparency) are the screen each showed, exactly where the frame's
//   rectangle holds at most 256 colours. A rectangle of more is reduced:
//   when it has at most 4096 colours and those beyond its 256 most frequent
//   cover at most a twentieth of it, the more frequent ones stay exact and
//   the rest take one of its own colours; otherwise (a median cut) only
//   that each index lies in its table is held.
#include "platform/files/gif_recorder.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using device::PixelFormat;
using device::Surface;
using device::files::GifRecorder;

constexpr int MAX_SIDE = 24; // a rectangle of more than 256 pixels fits
constexpr size_t MAX_STEPS = 12;
constexpr uint32_t MAX_FRAME_DELAY = 65535;
constexpr size_t TABLE = 256;
constexpr size_t MANY_COLOURS = 4096;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "gif_recorder: %s\n", what.c_str());
  std::abort();
}

uint32_t mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

// What one frame of the GIF should show, for how long.
// The frames that carry on a screen shown too long for one share it.
struct Frame {
  std::shared_ptr<const std::vector<uint32_t>> pixels;
  uint32_t delay;
};

// The rules of the header comment, on the screens presented.
class Expected {
public:
  void present(const std::vector<uint32_t> &screen, uint32_t at) {
    if (!started_) {
      begin(screen, at);
      return;
    }
    if (screen == pending_)
      return;
    const uint64_t now = cs(at);
    if (now - pendingAt_ >= device::files::GIF_MIN_DELAY) {
      add(pending_, now - pendingAt_);
      pendingAt_ = now;
    }
    pending_ = screen;
  }
  std::vector<Frame> finish(const std::vector<uint32_t> &screen, uint32_t at) {
    if (!started_)
      begin(screen, at);
    // A last frame shorter than decoders honour borrows the rest from the
    // frame before, when that one can spare it; else it is lengthened.
    uint64_t last = cs(at) - pendingAt_;
    if (last < device::files::GIF_MIN_DELAY && !frames_.empty() &&
        frames_.back().delay + last >= 2 * device::files::GIF_MIN_DELAY) {
      frames_.back().delay =
          uint32_t(frames_.back().delay + last - device::files::GIF_MIN_DELAY);
      last = device::files::GIF_MIN_DELAY;
    }
    add(pending_, std::max<uint64_t>(last, device::files::GIF_MIN_DELAY));
    return std::move(frames_);
  }

private:
  uint64_t cs(uint32_t at) const { return (uint64_t(at - first_) + 5) / 10; }
  void begin(const std::vector<uint32_t> &screen, uint32_t at) {
    started_ = true;
    first_ = at;
    pending_ = screen;
  }
  void add(const std::vector<uint32_t> &screen, uint64_t delay) {
    auto shown = std::make_shared<const std::vector<uint32_t>>(screen);
    // The last part of a split frame keeps at least GIF_MIN_DELAY.
    while (delay > MAX_FRAME_DELAY) {
      uint64_t part = std::min<uint64_t>(MAX_FRAME_DELAY,
                                         delay - device::files::GIF_MIN_DELAY);
      frames_.push_back({shown, uint32_t(part)});
      delay -= part;
    }
    frames_.push_back({shown, uint32_t(delay)});
  }

  bool started_ = false;
  uint32_t first_ = 0;
  uint64_t pendingAt_ = 0;
  std::vector<uint32_t> pending_;
  std::vector<Frame> frames_;
};

std::vector<uint32_t> pixelsOf(const Surface &s) {
  std::vector<uint32_t> p;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      p.push_back(s.pixel(x, y));
  return p;
}

struct Box {
  int x0, y0, x1, y1;
};

Box consumeBox(FuzzedDataProvider &in, int w, int h) {
  int xa = in.ConsumeIntegralInRange(0, w - 1);
  int xb = in.ConsumeIntegralInRange(0, w - 1);
  int ya = in.ConsumeIntegralInRange(0, h - 1);
  int yb = in.ConsumeIntegralInRange(0, h - 1);
  return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb) + 1,
          std::max(ya, yb) + 1};
}

// One change to the screen: a filled rectangle, a few pixels, a pattern of
// a number of colours with a few rare ones, or nothing.
void paint(FuzzedDataProvider &in, Surface &screen) {
  static constexpr uint32_t SPREADS[] = {2,   16,   255,  256,     257,
                                         300, 4096, 4097, 1u << 24};
  const int w = screen.width(), h = screen.height();
  switch (in.ConsumeIntegralInRange(0, 3)) {
  case 0: {
    Box b = consumeBox(in, w, h);
    uint32_t colour = in.ConsumeIntegral<uint32_t>() & 0xFFFFFF;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x)
        screen.setPixel(x, y, colour);
    break;
  }
  case 1:
    for (int n = in.ConsumeIntegralInRange(1, 8); n > 0; --n) {
      int x = in.ConsumeIntegralInRange(0, w - 1);
      int y = in.ConsumeIntegralInRange(0, h - 1);
      screen.setPixel(x, y, in.ConsumeIntegral<uint32_t>() & 0xFFFFFF);
    }
    break;
  case 2: {
    Box b = consumeBox(in, w, h);
    uint32_t spread =
        SPREADS[in.ConsumeIntegralInRange<size_t>(0, std::size(SPREADS) - 1)];
    uint32_t seed = in.ConsumeIntegral<uint16_t>();
    int rare = in.ConsumeIntegralInRange(0, 40);
    // The colours in turn, so that a rectangle holds all it has room for.
    uint32_t n = seed;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x)
        screen.setPixel(x, y, mix(n++ % spread ^ seed << 16) & 0xFFFFFF);
    for (int i = 0; i < rare; ++i) {
      uint32_t r = mix(seed + 0x9E37u * uint32_t(i + 1));
      screen.setPixel(b.x0 + int(r % uint32_t(b.x1 - b.x0)),
                      b.y0 + int((r >> 8) % uint32_t(b.y1 - b.y0)),
                      mix(r) & 0xFFFFFF);
    }
    break;
  }
  default:
    break;
  }
}

// A step of time: mostly a few ms (where changes join), sometimes seconds
// or hours, now and then anything up to the end of the clock (thousands of
// frames: a fuzz input in tens of milliseconds, so seldom).
uint32_t after(FuzzedDataProvider &in, uint32_t now) {
  const uint8_t kind = in.ConsumeIntegral<uint8_t>();
  const uint64_t step = kind < 192   ? kind
                        : kind < 248 ? uint64_t(kind - 191) * 1000
                        : kind < 255
                            ? in.ConsumeIntegral<uint32_t>() % (1u << 24)
                            : in.ConsumeIntegral<uint32_t>();
  return uint32_t(std::min<uint64_t>(now + step, UINT32_MAX));
}

struct Reader {
  const std::string &bytes;
  size_t at = 0;
};

int readBytes(GifFileType *gif, GifByteType *out, int wanted) {
  auto *r = static_cast<Reader *>(gif->UserData);
  size_t n = std::min(size_t(wanted), r->bytes.size() - r->at);
  std::memcpy(out, r->bytes.data() + r->at, n);
  r->at += n;
  return int(n);
}

uint32_t rgb(const GifColorType &c) {
  return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
}

// What the header comment holds a frame's rectangle to: which pixels come
// out exact, and whether the others show one of the rectangle's own colours.
struct Exactness {
  std::vector<bool> exact;
  bool ownColours = false;
  std::unordered_set<uint32_t> colours;
};

Exactness exactness(const std::vector<uint32_t> &screen, int width,
                    const GifImageDesc &d) {
  std::unordered_map<uint32_t, size_t> counts;
  for (int y = d.Top; y < d.Top + d.Height; ++y)
    for (int x = d.Left; x < d.Left + d.Width; ++x)
      ++counts[screen[size_t(y) * size_t(width) + size_t(x)]];
  const size_t area = size_t(d.Width) * size_t(d.Height);
  Exactness e;
  if (counts.size() <= TABLE) {
    e.exact.assign(area, true);
    return e;
  }
  e.exact.assign(area, false);
  std::vector<size_t> byCount;
  for (const auto &[colour, count] : counts) {
    byCount.push_back(count);
    e.colours.insert(colour);
  }
  std::sort(byCount.rbegin(), byCount.rend());
  size_t rare = 0;
  for (size_t i = TABLE; i < byCount.size(); ++i)
    rare += byCount[i];
  if (counts.size() > MANY_COLOURS || rare * 20 > area)
    return e;
  // Strictly more frequent than the first colour left out: in the table
  // whichever way equal counts fall.
  const size_t cut = byCount[TABLE];
  e.ownColours = true;
  size_t n = 0;
  for (int y = d.Top; y < d.Top + d.Height; ++y)
    for (int x = d.Left; x < d.Left + d.Width; ++x)
      e.exact[n++] =
          counts[screen[size_t(y) * size_t(width) + size_t(x)]] > cut;
  return e;
}

// Composes the frames as a decoder shows them and holds each to the one
// expected.
class Composer {
public:
  Composer(int width, const std::vector<Frame> &expected)
      : width_(width), expected_(expected),
        shown_(expected.empty() ? 0 : expected[0].pixels->size(), 0),
        approximate_(shown_.size(), false) {}

  void frame(const GifImageDesc &d, const ColorMapObject *table,
             const GraphicsControlBlock &control,
             const std::vector<GifPixelType> &indices) {
    const std::string at = "frame " + std::to_string(count_) + ": ";
    if (count_ >= expected_.size())
      fail(at + "more frames than the " + std::to_string(expected_.size()) +
           " expected");
    const Frame &want = expected_[count_++];
    const int height = int(shown_.size()) / width_;
    if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 ||
        d.Left + d.Width > width_ || d.Top + d.Height > height || d.Interlace)
      fail(at + "a rectangle off the screen, or interlaced");
    if (count_ == 1 && (d.Width != width_ || d.Height != height))
      fail(at + "the first frame does not hold the whole screen");
    if (uint32_t(control.DelayTime) != want.delay)
      fail(at + "a delay of " + std::to_string(control.DelayTime) +
           " cs, not " + std::to_string(want.delay));
    if (control.DisposalMode != DISPOSE_DO_NOT ||
        control.TransparentColor != NO_TRANSPARENT_COLOR)
      fail(at + "disposed of, or with a transparent colour");
    if (!table)
      fail(at + "no colour table");
    const std::vector<uint32_t> &screen = *want.pixels;
    const Exactness e = exactness(screen, width_, d);
    size_t n = 0;
    for (int y = d.Top; y < d.Top + d.Height; ++y)
      for (int x = d.Left; x < d.Left + d.Width; ++x, ++n) {
        if (indices[n] >= table->ColorCount)
          fail(at + "an index beyond its table");
        const size_t p = size_t(y) * size_t(width_) + size_t(x);
        shown_[p] = rgb(table->Colors[indices[n]]);
        approximate_[p] = !e.exact[n];
        if (approximate_[p] && e.ownColours && !e.colours.count(shown_[p]))
          fail(at + "a rare colour reduced to one the frame does not hold");
      }
    // The same screen as the frame before: what lies outside this one's
    // rectangle was held to it there.
    const bool same = want.pixels.get() == previous_;
    previous_ = want.pixels.get();
    for (int y = same ? d.Top : 0; y < (same ? d.Top + d.Height : height); ++y)
      for (int x = same ? d.Left : 0; x < (same ? d.Left + d.Width : width_);
           ++x) {
        const size_t p = size_t(y) * size_t(width_) + size_t(x);
        if (!approximate_[p] && shown_[p] != screen[p])
          fail(at + "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
               ") shows " + std::to_string(shown_[p]) + ", not " +
               std::to_string(screen[p]));
      }
  }
  size_t count() const { return count_; }

private:
  int width_;
  const std::vector<Frame> &expected_;
  size_t count_ = 0;
  const std::vector<uint32_t> *previous_ = nullptr;
  std::vector<uint32_t> shown_;
  std::vector<uint8_t> approximate_;
};

// Reads the GIF record by record: a frame's delay comes in the extension
// before it.
void compare(const std::string &bytes, int width, int height,
             const std::vector<Frame> &expected, int written) {
  Reader reader{bytes};
  int error = 0;
  GifFileType *gif = DGifOpen(&reader, readBytes, &error);
  if (!gif)
    fail(std::string("giflib cannot open it: ") + GifErrorString(error));
  auto check = [&](int result, const char *what) {
    if (result == GIF_ERROR)
      fail(std::string("giflib cannot read ") + what + ": " +
           GifErrorString(gif->Error));
  };
  if (gif->SWidth != width || gif->SHeight != height)
    fail("the screen is " + std::to_string(gif->SWidth) + "x" +
         std::to_string(gif->SHeight));
  Composer composer(width, expected);
  std::optional<GraphicsControlBlock> control;
  for (GifRecordType type = UNDEFINED_RECORD_TYPE;
       type != TERMINATE_RECORD_TYPE;) {
    check(DGifGetRecordType(gif, &type), "a record");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType *block = nullptr;
      check(DGifGetExtension(gif, &code, &block), "an extension");
      if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        if (control)
          fail("two delays for one frame");
        control.emplace();
        check(DGifExtensionToGCB(block[0], block + 1, &*control),
              "a frame's delay");
      }
      while (block)
        check(DGifGetExtensionNext(gif, &block), "an extension");
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      check(DGifGetImageDesc(gif), "a frame");
      const GifImageDesc d = gif->Image;
      std::vector<GifPixelType> indices(size_t(std::max(d.Width, 0)) *
                                        size_t(std::max(d.Height, 0)));
      for (int y = 0; y < d.Height; ++y)
        check(DGifGetLine(gif, indices.data() + size_t(y) * size_t(d.Width),
                          d.Width),
              "a frame's pixels");
      if (!control)
        fail("frame " + std::to_string(composer.count()) + ": no delay");
      composer.frame(d, d.ColorMap ? d.ColorMap : gif->SColorMap, *control,
                     indices);
      control.reset();
      // giflib keeps every frame's description, growing its list by one
      // (a copy of all) each time: thousands of frames would take seconds.
      GifFreeSavedImages(gif);
      gif->ImageCount = 0;
    }
  }
  if (composer.count() != expected.size() || int(composer.count()) != written)
    fail(std::to_string(composer.count()) + " frames read, " +
         std::to_string(written) + " written, " +
         std::to_string(expected.size()) + " expected");
  DGifCloseFile(gif, &error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int width = in.ConsumeIntegralInRange(1, MAX_SIDE);
  const int height = in.ConsumeIntegralInRange(1, MAX_SIDE);
  Surface screen(width, height, PixelFormat::Xrgb32);
  GifRecorder gif(width, height);
  Expected expected;
  uint32_t now = in.ConsumeIntegral<uint16_t>();
  for (size_t i = 0; i < MAX_STEPS && in.remaining_bytes() > 0; ++i) {
    paint(in, screen);
    gif.present(screen, now);
    expected.present(pixelsOf(screen), now);
    now = after(in, now);
  }
  std::string bytes, error;
  if (!gif.finish(screen, now, bytes, error))
    fail("refused to finish: " + error);
  compare(bytes, width, height, expected.finish(pixelsOf(screen), now),
          gif.frames());
  return 0;
}
