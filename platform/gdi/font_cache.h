// What fontconfig answered last time, kept in a small file: reading its
// configuration takes most of a headless start, and its answer changes only
// when that configuration or the installed fonts change.
#pragma once

#include "platform/gdi/font_finder.h"

#include <optional>
#include <string>

namespace device::gdi {

// The file the answers are kept in: $XDG_CACHE_HOME/orvalis/font-match, or
// ~/.cache/orvalis/font-match; empty when neither is known.
std::string fontCachePath();

// Names the state fontconfig answers from: its environment, and the
// modification time and size of its configuration files and folders and of
// its caches (fc-cache rewrites those when fonts are installed). A different
// key means the kept answers may be wrong.
std::string fontConfigKey();

// The kept answer for a weight, if the file holds one under this key and
// the font file is still there.
std::optional<FontFile> cachedFont(const std::string &cacheFile,
                                   const std::string &key, bool bold);

// Keeps an answer (the other weight's, when kept under the same key, stays).
// Written whole or not at all: a new file renamed over the old one; a
// failure only means the next start asks fontconfig again.
void keepFont(const std::string &cacheFile, const std::string &key, bool bold,
              const FontFile &font);

} // namespace device::gdi
