// The glyphs the device has drawn, kept beside the font-match answer
// ($XDG_CACHE_HOME/orvalis/glyphs): a start whose text is all there draws
// it from the file and loads neither FreeType nor the font file. Each face
// is kept with the font file it was drawn from (its path, face index and
// stamp), and the whole file with the renderer that drew it (the font
// module's stamp, the FreeType library's file and stamp, the loader's
// environment): a change to any of them, a file that is truncated, of
// another format or whose checksum fails, counts as no glyph kept at all.
// A glyph the file lacks is drawn by FreeType, as it would be without the
// file, and kept when the run ends.
#pragma once

#include "platform/gdi/font_finder.h"
#include "platform/gdi/font_source.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace device::gdi {

// The file: beside fontCachePath()'s; empty when no cache folder is known.
std::string glyphCachePath();

class GlyphStore {
public:
  // A face as kept: what it was drawn from, its metrics and its glyphs.
  struct Face {
    std::string path; // the font file, its face index, its own weight
    int index = 0;
    bool fileBold = false;
    std::string stamp; // fileStamp() of the font file when drawn
    int pixelSize = 0;
    bool bold = false; // the weight asked for
    FaceMetrics metrics;
    std::map<char32_t, FontGlyph> glyphs;
  };

  explicit GlyphStore(std::string path);
  ~GlyphStore();
  GlyphStore(const GlyphStore &) = delete;
  GlyphStore &operator=(const GlyphStore &) = delete;

  // The face of this file at this size and weight: from the kept glyphs
  // where the file holds it, else from the renderer (null when the face
  // does not open). The store outlives what it gives.
  std::unique_ptr<GlyphSource> open(const FontFile &file, int pixelSize,
                                    bool bold);

  // Writes the file when the renderer drew anything since it was read;
  // false when that write failed (the next start draws those glyphs again).
  bool keep();

  // Glyphs the renderer drew for this store so far.
  size_t drawn() const { return drawn_; }

  // The file's bytes for these faces, and back; decode is false for any
  // file that does not hold exactly what encode made under the renderer
  // that stands now (rendererKey).
  static std::string encode(const std::string &renderer,
                            const std::vector<const Face *> &faces);
  static bool decode(std::string_view bytes,
                     std::vector<std::unique_ptr<Face>> &faces);

private:
  class Source;
  void load();
  static bool decodeInto(std::string_view bytes,
                         std::vector<std::unique_ptr<Face>> &faces);

  std::string path_;
  bool loaded_ = false;
  bool changed_ = false;
  size_t drawn_ = 0;
  std::vector<std::unique_ptr<Face>> faces_;
};

} // namespace device::gdi
