#include "platform/files/gif_recorder.h"

#include "platform/files/image_libraries.h"

#include <algorithm>
#include <cstring>

namespace device::files {

namespace {

constexpr int MAX_COLOURS = 256;
// Beyond this many colours in a frame, the frequent ones are no longer a
// good table.
constexpr size_t MANY_COLOURS = 4096;
constexpr uint32_t MAX_DELAY = 65535; // centiseconds, 16 bits
// Where the global colour table starts: after "GIF89a" and the logical
// screen descriptor. It is written with the header, before the colours it
// will hold are known, and filled in at the end.
constexpr size_t GLOBAL_TABLE_OFFSET = 13;

int appendBytes(GifFileType *gif, const GifByteType *data, int size) {
  static_cast<std::string *>(gif->UserData)
      ->append(reinterpret_cast<const char *>(data), size_t(size));
  return size;
}

GifColorType gifColour(uint32_t rgb) {
  return GifColorType{GifByteType(rgb >> 16), GifByteType(rgb >> 8),
                      GifByteType(rgb)};
}

// The smallest table size GIF allows (a power of two) for `count` colours.
int tableSize(size_t count) {
  int size = 2;
  while (size_t(size) < count)
    size *= 2;
  return size;
}

} // namespace

GifRecorder::GifRecorder(int width, int height)
    : width_(width), height_(height) {}

GifRecorder::~GifRecorder() {
  if (gif_)
    lib_->EGifCloseFile(gif_, nullptr);
}

void GifRecorder::check(int result, const char *what) {
  if (result == GIF_ERROR && error_.empty())
    error_ = std::string("the GIF encoder failed to ") + what + ": " +
             lib_->GifErrorString(gif_ ? gif_->Error : 0);
}

uint32_t GifRecorder::centiseconds(uint32_t elapsed) const {
  // Rounded from the start, not frame by frame: the remainders carry, so
  // that the delays add up to the run's time. In 64 bits: a run that ends
  // at the clock's last milliseconds must not round past its end to 0.
  return uint32_t((uint64_t(elapsed - start_) + 5) / 10);
}

void GifRecorder::begin(const Surface &screen, uint32_t elapsed) {
  started_ = true;
  start_ = elapsed;
  canvas_.assign(size_t(width_) * size_t(height_), 0);
  copy(screen, Rect{0, 0, width_, height_});
  pending_ = Rect{0, 0, width_, height_};
  pendingAt_ = 0;
  // giflib is loaded for the first GIF a run records.
  lib_ = gifCalls(error_);
  if (!lib_)
    return;
  int error = 0;
  gif_ = lib_->EGifOpen(&bytes_, appendBytes, &error);
  if (!gif_) {
    error_ = std::string("cannot start the GIF encoder: ") +
             lib_->GifErrorString(error);
    return;
  }
  lib_->EGifSetGifVersion(gif_, true);
  ColorMapObject *table = lib_->GifMakeMapObject(MAX_COLOURS, nullptr);
  if (!table) {
    error_ = "out of memory";
    return;
  }
  check(lib_->EGifPutScreenDesc(gif_, width_, height_, 8, 0, table),
        "write the header");
  lib_->GifFreeMapObject(table);
  // Played in a loop, as a picture of a game is shown on a page.
  static const char LOOP_NAME[] = "NETSCAPE2.0";
  static const GifByteType LOOP_FOREVER[] = {1, 0, 0};
  check(lib_->EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE),
        "write the loop");
  check(lib_->EGifPutExtensionBlock(gif_, 11, LOOP_NAME), "write the loop");
  check(lib_->EGifPutExtensionBlock(gif_, 3, LOOP_FOREVER), "write the loop");
  check(lib_->EGifPutExtensionTrailer(gif_), "write the loop");
}

void GifRecorder::present(const Surface &screen, uint32_t elapsed) {
  if (!started_) {
    begin(screen, elapsed);
    return;
  }
  Rect r = changed(screen);
  if (r.empty())
    return;
  uint32_t at = centiseconds(elapsed);
  if (at - pendingAt_ >= GIF_MIN_DELAY) {
    emit(at - pendingAt_);
    pending_ = r;
    pendingAt_ = at;
  } else {
    pending_ = Rect{std::min(pending_.x0, r.x0), std::min(pending_.y0, r.y0),
                    std::max(pending_.x1, r.x1), std::max(pending_.y1, r.y1)};
  }
  copy(screen, r);
}

bool GifRecorder::finish(const Surface &screen, uint32_t elapsed,
                         std::string &bytes, std::string &error) {
  if (!started_)
    begin(screen, elapsed);
  if (gif_) {
    // A last frame that the end cuts shorter than decoders honour borrows
    // the rest from the frame before, so that the delays still add up to
    // the run; a frame before with nothing to spare leaves the animation
    // that much longer than the run.
    uint32_t last = centiseconds(elapsed) - pendingAt_;
    if (last < GIF_MIN_DELAY && frames_ > 0 && error_.empty() &&
        lastDelay_ + last >= 2 * GIF_MIN_DELAY) {
      setLastDelay(lastDelay_ + last - GIF_MIN_DELAY);
      last = GIF_MIN_DELAY;
    }
    emit(std::max(last, GIF_MIN_DELAY));
    int result = 0;
    if (lib_->EGifCloseFile(gif_, &result) == GIF_ERROR && error_.empty())
      error_ = std::string("the GIF encoder failed to end the file: ") +
               lib_->GifErrorString(result);
    gif_ = nullptr;
  }
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  for (size_t i = 0; i < palette_.size(); ++i) {
    GifColorType c = gifColour(palette_[i]);
    bytes_[GLOBAL_TABLE_OFFSET + 3 * i] = char(c.Red);
    bytes_[GLOBAL_TABLE_OFFSET + 3 * i + 1] = char(c.Green);
    bytes_[GLOBAL_TABLE_OFFSET + 3 * i + 2] = char(c.Blue);
  }
  bytes = std::move(bytes_);
  return true;
}

GifRecorder::Rect GifRecorder::changed(const Surface &screen) const {
  Rect r{width_, height_, 0, 0};
  size_t rowBytes = size_t(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    const uint32_t *old = canvas_.data() + size_t(y) * size_t(width_);
    const uint8_t *now = screen.row(y);
    if (std::memcmp(old, now, rowBytes) == 0)
      continue;
    int first = 0, last = width_ - 1;
    while (std::memcmp(old + first, now + 4 * first, 4) == 0)
      ++first;
    while (std::memcmp(old + last, now + 4 * last, 4) == 0)
      --last;
    r.x0 = std::min(r.x0, first);
    r.x1 = std::max(r.x1, last + 1);
    r.y0 = std::min(r.y0, y);
    r.y1 = y + 1;
  }
  return r;
}

void GifRecorder::copy(const Surface &screen, const Rect &r) {
  for (int y = r.y0; y < r.y1; ++y)
    std::memcpy(canvas_.data() + size_t(y) * size_t(width_) + r.x0,
                screen.row(y) + 4 * r.x0, size_t(r.x1 - r.x0) * 4);
}

// The rectangle's pixels as indices into the global table, which takes the
// new colours; false when they do not fit in it.
bool GifRecorder::globalIndices(const Rect &r, std::vector<uint8_t> &indices) {
  std::vector<uint32_t> added;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      uint32_t c = canvas_[size_t(y) * size_t(width_) + x] & 0xFFFFFF;
      if (index_.count(c) ||
          std::find(added.begin(), added.end(), c) != added.end())
        continue;
      if (palette_.size() + added.size() >= size_t(MAX_COLOURS))
        return false;
      added.push_back(c);
    }
  for (uint32_t c : added) {
    index_[c] = uint8_t(palette_.size());
    palette_.push_back(c);
  }
  indices.clear();
  uint32_t lastColour = 0xFFFFFFFF;
  uint8_t lastIndex = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      uint32_t c = canvas_[size_t(y) * size_t(width_) + x] & 0xFFFFFF;
      if (c != lastColour) {
        lastColour = c;
        lastIndex = index_[c];
      }
      indices.push_back(lastIndex);
    }
  return true;
}

// More colours than a table holds. A few rare ones too many (a picture's
// smooth edges, at most a twentieth of the pixels): the 256 most frequent
// stay exact and the rare ones take the nearest of those. Else (a
// photograph): a median cut.
void GifRecorder::reduce(const Rect &r, std::vector<uint8_t> &indices,
                         GifColorType *table) {
  int w = r.x1 - r.x0, h = r.y1 - r.y0;
  std::unordered_map<uint32_t, uint32_t> counts;
  for (int y = r.y0; y < r.y1 && counts.size() <= MANY_COLOURS; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      ++counts[canvas_[size_t(y) * size_t(width_) + x] & 0xFFFFFF];
  indices.assign(size_t(w) * size_t(h), 0);
  std::vector<std::pair<uint32_t, uint32_t>> byCount(counts.begin(),
                                                     counts.end());
  // Most frequent first; equal counts by colour, so that a run is the same
  // every time.
  std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  size_t rare = 0;
  for (size_t i = size_t(MAX_COLOURS); i < byCount.size(); ++i)
    rare += byCount[i].second;
  if (counts.size() > MANY_COLOURS || rare * 20 > size_t(w) * size_t(h)) {
    std::vector<GifByteType> red, green, blue;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        GifColorType c = gifColour(canvas_[size_t(y) * size_t(width_) + x]);
        red.push_back(c.Red);
        green.push_back(c.Green);
        blue.push_back(c.Blue);
      }
    int size = MAX_COLOURS;
    check(lib_->GifQuantizeBuffer(unsigned(w), unsigned(h), &size, red.data(),
                                  green.data(), blue.data(), indices.data(),
                                  table),
          "reduce a frame's colours");
    return;
  }
  std::unordered_map<uint32_t, uint8_t> index;
  for (size_t i = 0; i < size_t(MAX_COLOURS); ++i) {
    table[i] = gifColour(byCount[i].first);
    index[byCount[i].first] = uint8_t(i);
  }
  for (size_t i = size_t(MAX_COLOURS); i < byCount.size(); ++i) {
    GifColorType c = gifColour(byCount[i].first);
    int best = 0, bestDistance = 1 << 30;
    for (int k = 0; k < MAX_COLOURS; ++k) {
      int dr = int(c.Red) - table[k].Red, dg = int(c.Green) - table[k].Green,
          db = int(c.Blue) - table[k].Blue;
      int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    index[byCount[i].first] = uint8_t(best);
  }
  size_t n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      indices[n++] = index[canvas_[size_t(y) * size_t(width_) + x] & 0xFFFFFF];
}

void GifRecorder::emit(uint32_t delay) {
  // A frame holds at most 65535 centiseconds; a longer one goes on in
  // frames of one unchanged pixel, so that the time still adds up, the
  // last of them never shorter than GIF_MIN_DELAY.
  while (delay > MAX_DELAY) {
    uint32_t part = std::min(MAX_DELAY, delay - GIF_MIN_DELAY);
    emitFrame(part);
    pending_ = Rect{0, 0, 1, 1};
    delay -= part;
  }
  emitFrame(delay);
}

void GifRecorder::setLastDelay(uint32_t delay) {
  bytes_[lastDelayAt_] = char(delay & 0xFF);
  bytes_[lastDelayAt_ + 1] = char(delay >> 8);
  lastDelay_ = delay;
}

void GifRecorder::emitFrame(uint32_t delay) {
  if (!gif_ || !error_.empty())
    return;
  const Rect &r = pending_;
  int w = r.x1 - r.x0, h = r.y1 - r.y0;
  std::vector<uint8_t> indices;
  ColorMapObject *local = nullptr;
  if (!globalIndices(r, indices)) {
    // Beyond the global table: a table of the frame's own colours.
    std::unordered_map<uint32_t, uint8_t> own;
    std::vector<uint32_t> colours;
    indices.clear();
    for (int y = r.y0; y < r.y1 && colours.size() <= size_t(MAX_COLOURS); ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        uint32_t c = canvas_[size_t(y) * size_t(width_) + x] & 0xFFFFFF;
        auto [it, added] = own.emplace(c, uint8_t(colours.size()));
        if (added)
          colours.push_back(c);
        indices.push_back(it->second);
      }
    if (colours.size() <= size_t(MAX_COLOURS)) {
      local = lib_->GifMakeMapObject(tableSize(colours.size()), nullptr);
      if (local)
        for (size_t i = 0; i < colours.size(); ++i)
          local->Colors[i] = gifColour(colours[i]);
    } else {
      local = lib_->GifMakeMapObject(MAX_COLOURS, nullptr);
      if (local)
        reduce(r, indices, local->Colors);
    }
    if (!local) {
      error_ = "out of memory";
      return;
    }
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = int(delay);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  size_t length = lib_->EGifGCBToExtension(&control, extension);
  // Written straight through: '!', the extension's code, its length, the
  // packed fields, then the delay, low byte first.
  lastDelayAt_ = bytes_.size() + 4;
  lastDelay_ = delay;
  check(lib_->EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length),
                               extension),
        "write a frame's delay");
  // giflib keeps a copy of the last frame's own table and drops it without
  // freeing when a frame has none: free it here.
  if (!local && gif_->Image.ColorMap) {
    lib_->GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  check(lib_->EGifPutImageDesc(gif_, r.x0, r.y0, w, h, false, local),
        "write a frame");
  for (int y = 0; y < h && error_.empty(); ++y)
    check(lib_->EGifPutLine(gif_, indices.data() + size_t(y) * size_t(w), w),
          "write a frame");
  if (local)
    lib_->GifFreeMapObject(local);
  ++frames_;
}

} // namespace device::files
