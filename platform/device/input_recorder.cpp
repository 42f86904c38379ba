/*
 * Writes key, tap and close events to a script file and then passes them on to the target sink.
 * The event methods each build a ScriptEvent for record, which stamps it with the time and poll
 * point and flushes it out through write. Without a successful open, events are only forwarded.
 * finish closes the file and reports a failed close, which the destructor ignores.
 */
#include "platform/device/input_recorder.h"

#include "platform/device/script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace device {

InputRecorder::InputRecorder(InputSink &target, const PollPoints &points,
                             std::function<uint32_t()> elapsed)
    : target_(target), points_(points), elapsed_(std::move(elapsed)) {}

InputRecorder::~InputRecorder() {
  if (file_)
    std::fclose(file_);
}

bool InputRecorder::open(const std::string &path, const std::string &header,
                         std::string &error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = std::strerror(errno);
    return false;
  }
  return write(header, error);
}

bool InputRecorder::finish(std::string &error) {
  if (!file_)
    return true;
  FILE *f = file_;
  // Cleared before fclose: the stream is gone even when closing fails, and the destructor must not
  // close it again.
  file_ = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) {
    error = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

bool InputRecorder::write(const std::string &text, std::string &error) {
  // Zeroed so that a stale errno cannot be reported as the reason; EIO stands in when none is set.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fflush(file_) != 0) {
    error = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

void InputRecorder::record(ScriptEvent e) {
  e.at = elapsed_();
  // Looks up the time just stored, so the two assignments keep this order.
  e.poll = points_.endedAt(e.at);
  // Written before the program sees it, so that a crash it causes keeps it.
  std::string error;
  if (file_ && !write(eventText(e) + "\n", error)) {
    std::fprintf(stderr, "device: cannot write the recording %s: %s\n",
                 path_.c_str(), error.c_str());
    std::exit(2);
  }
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

} // namespace device
