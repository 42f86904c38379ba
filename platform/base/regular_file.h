// Reading a file this program did not write itself (a script, a recording,
// the user's dirs file, the font cache, another process's registry entry):
// a regular file only, of bounded size, opened without ever waiting. A
// FIFO's open would wait for a writer and a device's reads may never end,
// so what the descriptor is, fstat says before anything is read.
//
// A read that a signal interrupts goes on, unless that signal asked the
// program to end: then it gives up, so that the end is not held up.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace device::base {

struct ReadRules {
  size_t most = 0;         // bytes; a larger file is refused
  bool followLinks = true; // false: a symbolic link at the path is refused
  bool ownOnly = false;    // only a file that belongs to this user
  int folder = AT_FDCWD;   // where a relative path starts
};

enum class ReadFault { None, Open, Kind, Size, Owner, Read, Interrupted };

struct ReadOutcome {
  ReadFault fault = ReadFault::None;
  std::string reason; // one phrase for a message: "it is a FIFO"
  mode_t kind = 0;    // what the path named, once it was opened

  bool ok() const { return fault == ReadFault::None; }
};

// "a FIFO", "a directory", ... for what is no regular file.
const char *kindOf(mode_t mode);

// The open descriptor of the regular file at the path, in blocking mode
// again, and its size; -1 with the outcome's fault and reason otherwise.
// The caller closes it.
int openRegularFile(const std::string &path, const ReadRules &rules,
                    ReadOutcome &outcome, off_t &size);

// The whole file, read to its end whatever its size said (a file that
// grows, a file of /proc that says 0), never past `rules.most`. `text` is
// left alone on failure.
ReadOutcome readRegularFile(const std::string &path, const ReadRules &rules,
                            std::string &text);

} // namespace device::base
