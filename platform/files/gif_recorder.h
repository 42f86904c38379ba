// --gif: the screen as an animated GIF, built in memory while the program
// runs and written whole at the end. One frame for each presented change,
// holding only the changed rectangle, each shown for the handset's time
// until the next. Colours come from one table of those on screen while
// the run shows at most 256; a frame beyond that brings its own table
// (exact when its rectangle has at most 256 colours, else quantised).
#pragma once

#include "platform/device/surface.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct GifFileType;
struct GifColorType;

namespace device::files {
struct GifCalls;
}

namespace device::files {

// The shortest time a frame shows for, in centiseconds: decoders show the
// shorter delays of 0 and 1 as 10, which would stretch the animation, so a
// change that shows for less is merged into the next one, and the last
// frame borrows from the one before.
constexpr uint32_t GIF_MIN_DELAY = 2;

class GifRecorder {
public:
  GifRecorder(int width, int height);
  ~GifRecorder();
  GifRecorder(const GifRecorder &) = delete;
  GifRecorder &operator=(const GifRecorder &) = delete;

  // The screen was presented at `elapsed` ms since the program started.
  void present(const Surface &screen, uint32_t elapsed);
  // The run ended at `elapsed`: the last frame shows until then. Gives the
  // GIF's bytes, or false with error.
  bool finish(const Surface &screen, uint32_t elapsed, std::string &bytes,
              std::string &error);

  int frames() const { return frames_; }

private:
  struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // [x0, x1) x [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };
  void begin(const Surface &screen, uint32_t elapsed);
  uint32_t centiseconds(uint32_t elapsed) const;
  Rect changed(const Surface &screen) const;
  void copy(const Surface &screen, const Rect &r);
  void emit(uint32_t delay);
  void emitFrame(uint32_t delay);
  // Gives the frame written last another delay.
  void setLastDelay(uint32_t delay);
  bool globalIndices(const Rect &r, std::vector<uint8_t> &indices);
  void reduce(const Rect &r, std::vector<uint8_t> &indices,
              GifColorType *table);
  void check(int result, const char *what);

  int width_, height_;
  std::vector<uint32_t> canvas_; // the screen as the pending frame shows it
  bool started_ = false;
  uint32_t start_ = 0;            // elapsed at the first frame
  uint32_t pendingAt_ = 0;        // centiseconds since start_ at which it shows
  Rect pending_;                  // what it changes
  std::vector<uint32_t> palette_; // the global table, filled as colours come
  std::unordered_map<uint32_t, uint8_t> index_;
  const GifCalls *lib_ = nullptr; // giflib, once begun
  GifFileType *gif_ = nullptr;
  std::string bytes_;
  size_t lastDelayAt_ = 0; // where the last frame's delay is in bytes_
  uint32_t lastDelay_ = 0;
  std::string error_;
  int frames_ = 0;
};

} // namespace device::files
