// The files a run's command line names, looked at before the device starts
// and before anything is written: an output that can never be written is
// refused then rather than found at the end of a game, and two names of one
// file (one output over another, or over the script being replayed) are
// told apart however they are spelt. Nothing here writes or opens a file.
#pragma once

#include <sys/types.h>

#include <string>

namespace device::base {

// The folder of a path as given ("." for a bare name) and its last part.
std::string folderOf(const std::string &path);
std::string nameOf(const std::string &path);

// Whether an output can go to `path` as the device writes its outputs: an
// existing regular file this user may write, a device or a FIFO (written in
// place; whether a FIFO has a reader is known only once it is opened), or a
// new name in a folder that exists and takes a new file. A link is judged
// by what it points at; a link to nothing, a folder and a socket are
// refused. `replacedWhole`: the output replaces a regular file by a new one
// beside it (output_file.h), so the folder must take a new file then too.
// False, with `error` "cannot write 'x': reason", when it cannot.
bool checkOutputPath(const std::string &path, bool replacedWhole,
                     std::string &error);

// The file a path names, the same however it is spelt ("x", "./x", a link,
// a hard link): the file's device and inode when it exists; for a name not
// there yet, its folder's (links followed) and the name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name; // empty for a file that exists

  bool operator==(const FileIdentity &) const = default;
};
// False when neither the file nor its folder is there.
bool identifyFile(const std::string &path, FileIdentity &out);

} // namespace device::base
