/*
 * Stands between the source of input and its target: each key, tap and close becomes a
 * ScriptEvent, which record() stamps and writes before the input is passed on. hold() has to come
 * before the first event, so that the header leads the script.
 */
#include "platform/files/input_recorder.h"

#include "platform/base/output_failure.h"
#include "platform/files/script.h"

namespace device::files {

InputRecorder::InputRecorder(InputSink &target, const PollPoints &points,
                             std::function<uint32_t()> elapsed)
    : target_(target), points_(points), elapsed_(std::move(elapsed)) {}

void InputRecorder::hold(const std::string &path, const std::string &header) {
  out_.hold(path);
  std::string ignored; // a held stream takes every write
  out_.write(header, ignored);
}

// Flushed at once, so that what was held does not wait for the next event to go out.
bool InputRecorder::openHeld(std::string &error) {
  return out_.openHeld(error) && out_.flush(error);
}

bool InputRecorder::finish(std::string &error) { return out_.close(error); }

void InputRecorder::record(ScriptEvent e) {
  e.at = elapsed_();
  // Both stamps come from one clock reading, so the poll matches the time in `at`.
  e.poll = points_.endedAt(e.at);
  // Written before the program sees it, so that a crash it causes keeps it.
  std::string error;
  // When the stream takes no writes the event is skipped, but the callers still forward the input.
  if (out_.takesWrites() &&
      (!out_.write(eventText(e) + "\n", error) || !out_.flush(error)))
    base::endRunOnOutputFailure("recording", error);
}

void InputRecorder::key(UINT vk, bool down) {
  ScriptEvent e;
  e.type = down ? ScriptEvent::Type::Down : ScriptEvent::Type::Up;
  e.key = vk;
  record(e);
  target_.key(vk, down);
}

void InputRecorder::tap(int x, int y) {
  ScriptEvent e;
  e.type = ScriptEvent::Type::Tap;
  e.x = x;
  e.y = y;
  record(e);
  target_.tap(x, y);
}

void InputRecorder::close() {
  ScriptEvent e;
  e.type = ScriptEvent::Type::Close;
  record(e);
  target_.close();
}

} // namespace device::files
