/*
 * Controls when a run's recording, GIF and screenshots reach the disk. While the state is Held,
 * the recording stays in its recorder and screenshots wait as encoded PNGs. goAhead() writes both
 * out and later screenshots go straight to their files, while drop() discards everything. The GIF
 * grows with screenShown() and is written in finish().
 */
#include "platform/files/file_outputs.h"

#include "platform/base/output_failure.h"
#include "platform/base/output_file.h"
#include "platform/base/quote.h"
#include "platform/files/gif_recorder.h"
#include "platform/files/input_recorder.h"
#include "platform/files/png.h"
#include "platform/files/recording_header.h"

namespace device::files {

// Keeps a reference to `options`, which must outlive this object: finish() still reads gifPath
// from it.
FileOutputs::FileOutputs(const Options &options, int scale, InputSink &input,
                         PollPoints &pollPoints,
                         std::function<uint32_t()> elapsed)
    : options_(options) {
  if (!options.recordPath.empty()) {
    RecordingHeader h;
    h.program = options.program;
    h.screenWidth = options.screenWidth;
    h.screenHeight = options.screenHeight;
    h.uptime = options.uptime;
    h.scale = uint32_t(scale);
    h.until = options.until;
    recorder_ =
        std::make_unique<InputRecorder>(input, pollPoints, std::move(elapsed));
    recorder_->hold(options.recordPath, recordingHeaderText(h));
  }
  if (!options.gifPath.empty())
    gif_ = std::make_unique<GifRecorder>(options.screenWidth,
                                         options.screenHeight);
}

// Defined here because the header only forward-declares the two recorders, and unique_ptr needs
// their full types to delete them.
FileOutputs::~FileOutputs() = default;

InputSink *FileOutputs::recorder() { return recorder_.get(); }

void FileOutputs::goAhead() {
  // A second call, or one after drop(), does nothing, so held shots are written at most once.
  if (state_ != State::Held)
    return;
  state_ = State::Open;
  std::string error;
  if (recorder_ && !recorder_->openHeld(error))
    base::endRunOnOutputFailure("recording", error);
  std::vector<std::pair<std::string, std::string>> shots;
  shots.swap(heldShots_);
  for (const auto &[path, png] : shots)
    if (!base::writeOutputFile(path, png, error))
      base::endRunOnOutputFailure("screenshot", error);
}

void FileOutputs::drop() {
  state_ = State::Dropped;
  // The recorder object itself stays alive: the pointer from recorder() may still be in use, and
  // it goes on passing input to its target.
  if (recorder_)
    recorder_->drop();
  gif_.reset();
  heldShots_.clear();
}

void FileOutputs::screenshot(const std::string &path, const Surface &screen) {
  std::string error;
  if (state_ == State::Open) {
    if (!writePng(screen, path, error))
      base::endRunOnOutputFailure("screenshot", error);
  } else if (state_ == State::Held) {
    // Encoded now, because the screen may have changed by the time goAhead() writes it. Once
    // Dropped, neither branch runs.
    std::string png;
    if (!encodePng(screen, png))
      base::endRunOnOutputFailure("screenshot",
                                  "cannot encode the screen as a PNG image");
    heldShots_.emplace_back(path, std::move(png));
  }
}

void FileOutputs::screenShown(const Surface &screen, uint32_t elapsed) {
  if (gif_)
    gif_->present(screen, elapsed);
}

void FileOutputs::finish(const Surface &screen, uint32_t elapsed) {
  std::string error;
  if (recorder_ && !recorder_->finish(error))
    base::endRunOnOutputFailure("recording", error);
  if (gif_) {
    // Moved out, so a later finish() or screenShown() finds gif_ null and skips it.
    std::unique_ptr<GifRecorder> gif = std::move(gif_);
    std::string bytes;
    if (!gif->finish(screen, elapsed, bytes, error))
      base::endRunOnOutputFailure("GIF", "cannot make " +
                                             base::quoted(options_.gifPath) +
                                             ": " + error);
    if (!base::writeOutputFile(options_.gifPath, bytes, error))
      base::endRunOnOutputFailure("GIF", error);
  }
}

} // namespace device::files
