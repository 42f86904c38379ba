// The PNG and GIF writers of a build without image files (the browser
// edition, which has neither libpng nor giflib): each refuses plainly. The
// options refuse --screenshot and --gif before a run gets here.
#include "platform/files/gif_recorder.h"
#include "platform/files/png.h"

namespace device::files {

bool encodePng(const Surface &, std::string &bytes) {
  bytes.clear();
  return false;
}

bool writePng(const Surface &, const std::string &, std::string &error) {
  error = "this build writes no PNG files";
  return false;
}

GifRecorder::GifRecorder(int width, int height)
    : width_(width), height_(height) {}

GifRecorder::~GifRecorder() = default;

void GifRecorder::present(const Surface &, uint32_t) {}

bool GifRecorder::finish(const Surface &, uint32_t, std::string &bytes,
                         std::string &error) {
  bytes.clear();
  error = "this build writes no GIF files";
  return false;
}

} // namespace device::files
