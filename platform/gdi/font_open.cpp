#include "platform/gdi/font_open.h"

#include "platform/base/regular_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/mman.h>
#include <unistd.h>

namespace device::gdi {

namespace {

// Far beyond any font file, even a collection of every script's faces.
constexpr size_t MAX_FONT_BYTES = size_t(1) << 30;

// The file is mapped, as FreeType maps the files it opens itself; the
// stream goes with the face.
void closeMapped(FT_Stream stream) {
  munmap(stream->base, stream->size);
  delete stream;
}

} // namespace

FT_FaceRec_ *openFontFace(FT_LibraryRec_ *library, const FontFile &file) {
  base::ReadRules rules;
  rules.most = MAX_FONT_BYTES;
  base::ReadOutcome outcome;
  off_t size = 0;
  int fd = base::openRegularFile(file.path, rules, outcome, size);
  if (fd < 0)
    return nullptr;
  void *mapped =
      size > 0 ? mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0)
               : MAP_FAILED;
  close(fd);
  if (mapped == MAP_FAILED)
    return nullptr;
  auto *stream = new FT_StreamRec();
  stream->base = static_cast<unsigned char *>(mapped);
  stream->size = static_cast<unsigned long>(size);
  stream->close = closeMapped;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  // FreeType closes the stream when the open fails, and with the face.
  FT_Face face = nullptr;
  if (FT_Open_Face(library, &args, file.index, &face) != 0)
    return nullptr;
  return face;
}

bool fontOpens(const FontFile &file) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    return false;
  FT_Face face = openFontFace(library, file);
  if (face)
    FT_Done_Face(face);
  FT_Done_FreeType(library);
  return face != nullptr;
}

} // namespace device::gdi
