// The files a run writes besides its trace: the input recording, the GIF
// and the screenshots. The device decides when they may be written (see
// Device::goAhead); the files room writes them (FileOutputs), so that the
// device core never includes a file format.
#pragma once

#include "platform/device/surface.h"

#include <cstdint>
#include <string>

namespace device {

class InputSink;

class RunOutputs {
public:
  virtual ~RunOutputs() = default;
  // Where the backends deliver input when the run is recorded; else null.
  virtual InputSink *recorder() = 0;
  // The run goes ahead: opens the recording and writes the held
  // screenshots. A failure ends the run with status 2.
  virtual void goAhead() = 0;
  // The run handed over to a running copy: nothing is written.
  virtual void drop() = 0;
  // A screenshot asked for: written once the run goes ahead, held before,
  // left out after a drop.
  virtual void screenshot(const std::string &path, const Surface &screen) = 0;
  // The backend showed a changed screen at `elapsed` ms.
  virtual void screenShown(const Surface &screen, uint32_t elapsed) = 0;
  // The run ended at `elapsed` ms: the recording and the GIF, written
  // whole. A failure ends the run with status 2.
  virtual void finish(const Surface &screen, uint32_t elapsed) = 0;
};

} // namespace device
