// Whole-file outputs (screenshots, and any other file the device writes in
// one go): written whole or not at all, and never at the cost of what stood
// at the path.
//
// - A new path or an existing regular file: the bytes go to a new file in
//   the same folder, renamed over the path only once they are all written
//   (an existing file's permissions are kept; a file we may not write is
//   refused, as a plain write would refuse it).
// - A device node or a FIFO: written directly, never replaced or removed; a
//   FIFO that nobody reads is refused rather than waited on.
// - A symbolic link is followed, and what it points at is written by the
//   rules above; the link stays. A link to nothing is refused.
// - Directories, sockets and links to nothing are refused.
// On failure nothing we did not create is touched, and the file we created
// is removed.
#pragma once

#include <string>
#include <string_view>

namespace device::base {

// False on failure, with `error` set to one line naming the file and the
// reason ("cannot write 'x.png': No space left on device").
bool writeOutputFile(const std::string &path, std::string_view bytes,
                     std::string &error);

} // namespace device::base
