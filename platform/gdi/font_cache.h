// What fontconfig answered last time, kept in a small file: reading its
// configuration takes most of a headless start, and its answer changes only
// when that configuration or the installed fonts change.
#pragma once

#include "platform/gdi/font_finder.h"

#include <optional>
#include <string>
#include <string_view>

namespace device::gdi {

// The file the answers are kept in: $XDG_CACHE_HOME/orvalis/font-match, or
// ~/.cache/orvalis/font-match; empty when neither is known.
std::string fontCachePath();

// Names the state fontconfig answers from: its environment, and the
// modification time and size of its configuration files and folders and of
// its caches (fc-cache rewrites those when fonts are installed). A different
// key means the kept answers may be wrong.
std::string fontConfigKey();

// What identifies the regular file at a path as it stands: its device,
// inode, modification time and size ("dev:ino:mtime:size", no spaces);
// empty when the path names no regular file.
std::string fileStamp(const std::string &path);

// The kept answer for a weight, if the file holds one under this key and
// the font file is still there.
std::optional<FontFile> cachedFont(const std::string &cacheFile,
                                   const std::string &key, bool bold);

// Keeps an answer (the other weight's, when kept under the same key, stays),
// with its stamp when it has one.
// Written whole or not at all: a new file renamed over the old one; a
// failure only means the next start asks fontconfig again.
void keepFont(const std::string &cacheFile, const std::string &key, bool bold,
              const FontFile &font);

// Writes one of the cache's files (this one's, the glyphs'), making its
// folders: whole or not at all, a new file renamed over the old one.
bool writeCacheFile(const std::string &file, std::string_view bytes);

} // namespace device::gdi
