#include "platform/gdi/font_finder.h"
#include "platform/base/sanitizer.h"

#include "platform/gdi/font_cache.h"
#include "platform/gdi/font_module.h"

namespace device::gdi {

namespace {

// Whether the kept answer's file is the very file that opened when it was
// kept: then FreeType need not be loaded to try it again.
bool stillTheFileThatOpened(const FontFile &kept) {
  return !kept.stamp.empty() && fileStamp(kept.path) == kept.stamp;
}

} // namespace

std::optional<FontFile> lookUpSansFont(const std::string &cacheFile,
                                       const std::string &key, bool bold) {
  // The kept answer is a hint: whatever now stands at its path (a FIFO, a
  // folder, another file) counts only if it opens as a font, or is the
  // same file as when it last opened.
  std::optional<FontFile> kept = cachedFont(cacheFile, key, bold);
  if (kept && stillTheFileThatOpened(*kept))
    return kept;
  const FontModule *module = fontModule();
  if (!module)
    return std::nullopt;
  if (kept && module->fontOpens(*kept)) {
    kept->stamp = fileStamp(kept->path);
    keepFont(cacheFile, key, bold, *kept);
    return kept;
  }
  bool named = false;
  std::optional<FontFile> found = module->askFontconfig(bold, named);
  // Only the device's own face is kept: a start that falls back asks again,
  // and says so, every time.
  if (found && named && module->fontOpens(*found)) {
    found->stamp = fileStamp(found->path);
    keepFont(cacheFile, key, bold, *found);
  }
  return found;
}

std::optional<FontFile> findSansFont(bool bold) {
  if (bold) {
    static const std::optional<FontFile> heavy =
        lookUpSansFont(fontCachePath(), fontConfigKey(), true);
    return heavy;
  }
  static const std::optional<FontFile> regular =
      lookUpSansFont(fontCachePath(), fontConfigKey(), false);
  return regular;
}

} // namespace device::gdi

#if ORVALIS_ADDRESS_SANITIZER
// Libraries that lose a few bytes once per process, out of our reach:
// fontconfig parsing its own configuration, and D-Bus, which SDL's desktop
// window starts and never shuts down. Sanitizer builds let those pass, by
// library, and nothing else. (One list for the whole program: this file is
// in every program that draws text.)
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
#endif
