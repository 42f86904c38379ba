// A line output (the trace, and any other file the device writes as it
// goes): every write, flush and close checked, so that an output the user
// asked for is never lost without a word.
//
// The path is opened as a plain write would open it (a regular file made or
// emptied, a device or FIFO written in place), except that a FIFO that
// nobody reads is refused at once instead of waited on. The stream is a
// stdio one, so that exit() still flushes it on a path that ends the
// process without closing it (and a test's fflush shows what was written);
// its writes go through us, so that the reason for a failure is kept
// whoever flushed.
//
// A stream may also be held: it names its file but does not touch it yet,
// and keeps what is written in memory until it is opened (or dropped). A
// run's outputs are held so until the run is known to go ahead.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace device::base {

class OutputStream {
public:
  OutputStream() = default;
  // Closes a stream still open; a failure then can only be told on stderr.
  ~OutputStream();
  OutputStream(const OutputStream &) = delete;
  OutputStream &operator=(const OutputStream &) = delete;

  // Each returns false on failure, with `error` one line naming the file
  // and the reason ("cannot write 'run.trace': No space left on device").
  bool open(const std::string &path, std::string &error);
  // Holds the stream for `path`: nothing is opened, and writes are kept.
  void hold(const std::string &path);
  // Opens the held path and writes what was kept.
  bool openHeld(std::string &error);
  // Forgets a held stream and what it kept; the file was never touched.
  void drop();
  bool write(std::string_view text, std::string &error);
  // Sends what was written on to the file now (a crash then keeps it).
  bool flush(std::string &error);
  // Flushes and closes; a stream that is not open closes without error (a
  // held one is dropped).
  bool close(std::string &error);

  bool isOpen() const { return file_ != nullptr; }
  bool isHeld() const { return held_; }
  // Open or held: what is written goes somewhere.
  bool takesWrites() const { return file_ || held_; }
  const std::string &path() const { return path_; }

private:
  static ssize_t writeOut(void *stream, const char *data, size_t size);
  static int closeOut(void *stream);
  std::string failure(int error) const;

  FILE *file_ = nullptr;
  int fd_ = -1;
  int failedWith_ = 0; // the errno of the first failed write or close
  std::string path_;
  bool held_ = false;
  std::string kept_; // what was written while held
};

} // namespace device::base
