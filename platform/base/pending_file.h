// A file written whole before anyone sees it: the bytes go to a new file
// of our own beside the name it is meant for, and only then is it put in
// place under that name, in one step, so that a reader finds the old file
// or the new one, never half of one. Every whole-file output of the device
// goes through it (screenshots, GIFs, the screenshot key's pictures, the
// font cache, the registry's lists).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

namespace device::base {

// Every byte to the descriptor, through short and interrupted writes; false
// with errno set when one fails.
bool writeAll(int fd, std::string_view bytes);

class PendingFile {
public:
  // Whether the file must survive a crash once it is in place (fsync'ed
  // before it is), or is only state that is made again when lost.
  enum class Durability { Volatile, Durable };

  // Makes the new file beside `target` (a path, relative to `folder` when
  // it is relative), with `mode` under the umask; see ready().
  PendingFile(int folder, const std::string &target, mode_t mode);
  // A file not put in place is removed.
  ~PendingFile();
  PendingFile(const PendingFile &) = delete;
  PendingFile &operator=(const PendingFile &) = delete;

  // False when the new file could not be made; error() says why.
  bool ready() const { return fd_ >= 0; }
  // The errno of the step that failed.
  int error() const { return error_; }

  // Gives the new file the permissions (and, for root, the owner) of the
  // file it will replace.
  bool keepAttributesOf(const struct stat &replaced);
  // Every byte, then closed (fsync'ed first when Durable).
  bool write(std::string_view bytes, Durability durability);

  // Puts the written file in place under `name` (in the same folder) only
  // if nothing stands there: false with EEXIST when something does, be it
  // a file that appeared since the caller last looked.
  bool placeAsNew(const std::string &name);
  // Puts the written file in place under `name`, replacing what is there.
  bool placeOver(const std::string &name);

private:
  bool fail();

  int folder_;
  std::string temporary_;
  int fd_ = -1;
  bool written_ = false;
  bool placed_ = false;
  int error_ = 0;
};

} // namespace device::base
