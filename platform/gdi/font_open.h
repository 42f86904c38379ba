// The font renderer module's own functions (font_module.h says what the
// device reaches through it). Opening a face of a font file through
// FreeType, the file opened by us: a regular file only, without waiting on
// what is none (FreeType's own open would wait for ever on a FIFO named
// where a font was).
#pragma once

#include "platform/gdi/font_finder.h"
#include "platform/gdi/font_source.h"

#include <memory>
#include <optional>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace device::gdi {

// The face, or null when the file is no regular readable file or FreeType
// cannot read the face in it. FT_Done_Face frees it and the file with it.
FT_FaceRec_ *openFontFace(FT_LibraryRec_ *library, const FontFile &file);

// Whether the file's face opens, with a FreeType library of its own.
bool fontOpens(const FontFile &file);

// The face at this pixel size, drawn by FreeType (font_freetype.cpp).
std::unique_ptr<GlyphSource> openFreeTypeFace(const FontFile &file,
                                              int pixelSize, bool bold);

// Fontconfig's answer (font_fontconfig.cpp).
std::optional<FontFile> askFontconfig(bool bold, bool &named);

} // namespace device::gdi
