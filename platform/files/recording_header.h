// The header of an input recording: comment lines at the top of a script
// that name the program and the device options that shaped the run, so that
// a replay runs the same device and refuses a different one. Old readers
// take the lines as comments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace device::files {

// The format this device writes and reads; a recording of a later one is
// refused rather than replayed by other rules.
constexpr uint32_t RECORDING_FORMAT = 1;

struct RecordingHeader {
  uint32_t format = RECORDING_FORMAT;
  std::string program;
  int screenWidth = 0;
  int screenHeight = 0;
  uint32_t uptime = 0;
  uint32_t scale = 1; // as the file says: a replay compares it with its own
  std::optional<uint32_t> until;
};

// The header's lines, each ending in a newline.
std::string recordingHeaderText(const RecordingHeader &header);

// Reads the header of a script. A script that does not start with the
// recording's first line has none: returns true with out empty. A recording
// whose header is incomplete or wrong: false, error saying what.
bool parseRecordingHeader(std::string_view text,
                          std::optional<RecordingHeader> &out,
                          std::string &error);

} // namespace device::files
