// The run's recording, GIF and screenshots, held in memory until the run
// goes ahead and written whole, as the device's RunOutputs asks.
#pragma once

#include "platform/device/options.h"
#include "platform/device/run_outputs.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace device {
class PollPoints;
} // namespace device

namespace device::files {

class GifRecorder;
class InputRecorder;

class FileOutputs final : public RunOutputs {
public:
  // `input` is where recorded input goes on to; `elapsed` reads the clock
  // for the recording's times; `scale` is the device's, for its header.
  FileOutputs(const Options &options, int scale, InputSink &input,
              PollPoints &pollPoints, std::function<uint32_t()> elapsed);
  ~FileOutputs() override;

  InputSink *recorder() override;
  void goAhead() override;
  void drop() override;
  void screenshot(const std::string &path, const Surface &screen) override;
  void screenShown(const Surface &screen, uint32_t elapsed) override;
  void finish(const Surface &screen, uint32_t elapsed) override;

private:
  const Options &options_;
  enum class State { Held, Open, Dropped } state_ = State::Held;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<GifRecorder> gif_;
  std::vector<std::pair<std::string, std::string>> heldShots_; // path, PNG
};

} // namespace device::files
