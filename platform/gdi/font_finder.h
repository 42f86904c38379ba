// Finds the files of the device's text faces through fontconfig. Every stock
// and dialog font is drawn in one named family (DEVICE_FACE), so that a
// run's screens are the same on every machine that has its package; where
// it is missing, the face the system offers for "sans-serif", or failing
// that any scalable face, said once on stderr.
#pragma once

#include <optional>
#include <string>

namespace device::gdi {

struct FaceName {
  const char *family;
  const char *style;     // of the regular weight, as fontconfig names it
  const char *boldStyle; // of the bold weight
  const char *package;   // the Debian package that installs it
};
constexpr FaceName DEVICE_FACE{"DejaVu Sans", "Book", "Bold",
                               "fonts-dejavu-core"};

struct FontFile {
  std::string path;
  int index = 0;      // face within the file
  bool bold = false;  // the file's face is bold already
  std::string family; // as the font names itself; for messages
  // The file as it stood when its face last opened (fileStamp); empty when
  // that is not known.
  std::string stamp;
};

// Looked up once per process for each weight: fonts do not come and go
// while the program runs. Empty when the system has no scalable face.
std::optional<FontFile> findSansFont(bool bold);

// The lookup itself: the answer kept in the cache file under the key, if it
// names the file that opened when it was kept, or a font that opens; else
// fontconfig's. The device's own face is kept there for the next start.
std::optional<FontFile> lookUpSansFont(const std::string &cacheFile,
                                       const std::string &key, bool bold);

} // namespace device::gdi
