// The font renderer's module: FreeType and fontconfig, loaded only when a
// run needs a glyph that the glyph cache does not hold, or a font that the
// kept font-match answer does not name. A start that finds both kept loads
// neither library.
#pragma once

#include "platform/gdi/font_finder.h"
#include "platform/gdi/font_source.h"

#include <memory>
#include <optional>
#include <string>

namespace device::gdi {

struct FontModule {
  // Fontconfig's answer for the weight (font_fontconfig.cpp); `named`: it
  // is the device's own face, not a fallback.
  std::optional<FontFile> (*askFontconfig)(bool bold, bool &named);
  // Whether the file's face opens in FreeType.
  bool (*fontOpens)(const FontFile &file);
  // The face of the file at this pixel size, drawn by FreeType; null when
  // it does not open. `bold` is the weight asked for: a regular file's
  // face is made bold.
  std::unique_ptr<GlyphSource> (*openFace)(const FontFile &file, int pixelSize,
                                           bool bold);
  // The FreeType library in use: its file and version, "path version".
  std::string (*renderer)();
};

using FontModuleEntry = const FontModule *(*)();
constexpr const char *FONT_MODULE_ENTRY = "orvalis_font_module";

// The module, loaded at the first call; null when it cannot be loaded
// (said once on stderr).
const FontModule *fontModule();
// Whether this process has loaded it.
bool fontModuleLoaded();

} // namespace device::gdi
