// Fontconfig's part of finding the device's faces, in the font renderer's
// module: reached only when the kept font-match answer does not hold.
#include "platform/base/quote.h"
#include "platform/gdi/font_open.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace device::gdi {

namespace {

// Sorts fonts so that a list gives the same answer every run: the wanted
// weight first, then by file.
void sortFonts(std::vector<FontFile> &files, bool bold) {
  std::sort(files.begin(), files.end(),
            [bold](const FontFile &a, const FontFile &b) {
              if ((a.bold == bold) != (b.bold == bold))
                return a.bold == bold;
              if (a.path != b.path)
                return a.path < b.path;
              return a.index < b.index;
            });
}

std::optional<FontFile> fileOf(FcPattern *font) {
  FcChar8 *file = nullptr;
  FcBool scalable = FcFalse;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
    return std::nullopt;
  if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch ||
      !scalable)
    return std::nullopt;
  FontFile out;
  out.path = reinterpret_cast<const char *>(file);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
    out.index = index;
  int weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
    out.bold = weight >= FC_WEIGHT_BOLD;
  FcChar8 *family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch &&
      family)
    out.family = reinterpret_cast<const char *>(family);
  return out;
}

// The fonts fontconfig lists for this pattern, sorted; the pattern goes.
std::vector<FontFile> listFonts(FcPattern *pattern, bool bold) {
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT,
                                          FC_SCALABLE, FC_FAMILY, nullptr);
  FcFontSet *set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::vector<FontFile> files;
  if (!set)
    return files;
  for (int i = 0; i < set->nfont; ++i)
    if (std::optional<FontFile> f = fileOf(set->fonts[i]))
      files.push_back(*f);
  FcFontSetDestroy(set);
  sortFonts(files, bold);
  return files;
}

// The device's own face of this weight, by its family and style exactly:
// no substitution, so that what the machine prefers for "sans-serif"
// cannot change the device's screens.
std::optional<FontFile> matchNamed(bool bold) {
  FcPattern *pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8 *>(DEVICE_FACE.family));
  FcPatternAddString(pattern, FC_STYLE,
                     reinterpret_cast<const FcChar8 *>(
                         bold ? DEVICE_FACE.boldStyle : DEVICE_FACE.style));
  std::vector<FontFile> files = listFonts(pattern, bold);
  if (files.empty())
    return std::nullopt;
  return files.front();
}

std::optional<FontFile> matchSans(bool bold) {
  FcPattern *pattern =
      FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
  if (!pattern)
    return std::nullopt;
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match)
    return std::nullopt;
  std::optional<FontFile> out = fileOf(match);
  FcPatternDestroy(match);
  return out;
}

// Any scalable face, the same one every run: the first file by name,
// preferring the requested weight.
std::optional<FontFile> anyScalable(bool bold) {
  std::vector<FontFile> files = listFonts(FcPatternCreate(), bold);
  if (files.empty())
    return std::nullopt;
  return files.front();
}

// Said once a process, for either weight.
void tellMissingFace(const std::optional<FontFile> &fallback) {
  static bool told = false;
  if (told)
    return;
  told = true;
  std::fprintf(stderr,
               "device: the face %s is not installed (Debian's %s); text is "
               "drawn in %s instead, and screens differ from other "
               "machines'\n",
               base::quoted(DEVICE_FACE.family).c_str(), DEVICE_FACE.package,
               fallback ? base::quoted(fallback->family).c_str()
                        : "no face at all");
}

} // namespace

std::optional<FontFile> askFontconfig(bool bold, bool &named) {
  named = false;
  if (!FcInit())
    return std::nullopt;
  if (std::optional<FontFile> f = matchNamed(bold)) {
    named = true;
    return f;
  }
  std::optional<FontFile> fallback = matchSans(bold);
  if (!fallback)
    fallback = anyScalable(bold);
  tellMissingFace(fallback);
  return fallback;
}

} // namespace device::gdi
