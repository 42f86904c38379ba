// Finds the file of the device's text face through fontconfig: the face the
// system offers for "sans-serif", or failing that any scalable face.
#pragma once

#include <optional>
#include <string>

namespace device::gdi {

struct FontFile {
  std::string path;
  int index = 0;     // face within the file
  bool bold = false; // the file's face is bold already
};

// Looked up once per process for each weight: fonts do not come and go
// while the program runs. Empty when the system has no scalable face.
std::optional<FontFile> findSansFont(bool bold);

// The lookup itself: the answer kept in the cache file under the key, if it
// names a font that opens, else fontconfig's, kept there for the next start.
std::optional<FontFile> lookUpSansFont(const std::string &cacheFile,
                                       const std::string &key, bool bold);

} // namespace device::gdi
