// --record: the input the program receives, written as a script while it
// arrives. It sits where the backends deliver input, so it records the same
// way whatever the backend; each line is flushed as it is written, so that a
// crash keeps what came before it.
#pragma once

#include "platform/base/output_stream.h"
#include "platform/device/backend.h"
#include "platform/device/poll_points.h"

#include <functional>
#include <string>

namespace device::files {

class InputRecorder final : public InputSink {
public:
  // `elapsed` reads the handset's ms since the program started.
  InputRecorder(InputSink &target, const PollPoints &points,
                std::function<uint32_t()> elapsed);
  InputRecorder(const InputRecorder &) = delete;
  InputRecorder &operator=(const InputRecorder &) = delete;

  // Records to `path`, beginning with the header; what is recorded is kept
  // in memory until openHeld() (the run's outputs wait until it is known
  // to go ahead).
  void hold(const std::string &path, const std::string &header);
  // Creates the file and writes what was kept; false with error on failure.
  bool openHeld(std::string &error);
  // Forgets the recording: its file is never touched.
  void drop() { out_.drop(); }
  // Closes the file; false with error when what was written did not last.
  bool finish(std::string &error);

  void key(UINT vk, bool down) override;
  void tap(int x, int y) override;
  void close() override;

private:
  void record(ScriptEvent event);

  InputSink &target_;
  const PollPoints &points_;
  std::function<uint32_t()> elapsed_;
  base::OutputStream out_; // each write goes out (flushed) before it returns
};

} // namespace device::files
