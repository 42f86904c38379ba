/*
 * Keeps fontconfig's answers in a small text file: a key line naming the state they were given
 * under, then up to one line for each weight. cachedFont returns an answer only when the stored
 * key equals the caller's, and reports anything missing or malformed as no answer. keepFont merges
 * a new answer with the other weight's and rewrites the whole file through writeCacheFile. Both
 * need the same path and key, which fontCachePath and fontConfigKey supply.
 */
#include "platform/gdi/font_cache.h"

#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace device::gdi {

namespace {

// A variable that is set but empty counts as unset.
std::string envOr(const char *name, const std::string &fallback) {
  const char *v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string home() { return envOr("HOME", ""); }

// "path mtime size" of one file or folder, or "path -" when it is missing.
std::string stamp(const std::string &path) {
  // A missing path still leaves its mark in the key, so a file that appears later changes the key
  // just as an edited one does.
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0)
    return path + " -";
  return path + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size);
}

// These words start the stored lines; readLines spells the same two out, so they must change
// together.
std::string weightName(bool bold) { return bold ? "bold" : "regular"; }

// The line for a weight: "<weight> <index> <bold> <stamp> <path>", the
// stamp "-" when there is none.
std::string line(bool bold, const FontFile &f) {
  // For example, "bold 0 1 - /fonts/a b.ttf" is index 0, bold flag set, no stamp. The path goes
  // last because it may hold spaces; the stamp must not.
  return weightName(bold) + " " + std::to_string(f.index) + " " +
         (f.bold ? "1" : "0") + " " + (f.stamp.empty() ? "-" : f.stamp) + " " +
         f.path;
}

// The file is small: read whole, at most 64 KiB, without stdio's or the
// C++ streams' machinery (which costs the start more than the lookup
// saves). Only a regular file counts: something else put at the path (a
// FIFO, a device, a link) is no answer and must not hold the start.
bool readLines(const std::string &file, std::string &key, std::string &regular,
               std::string &bold) {
  base::ReadRules rules;
  rules.most = 65536;
  rules.followLinks = false;
  std::string text;
  if (!base::readRegularFile(file, rules, text).ok())
    return false;
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    std::string l = text.substr(at, end - at);
    at = end + 1;
    // The first line is the key whatever it holds. Later lines are told apart by their first word,
    // unknown ones are skipped, and the last of two for one weight wins.
    if (first)
      key = l;
    else if (l.rfind("regular ", 0) == 0)
      regular = l;
    else if (l.rfind("bold ", 0) == 0)
      bold = l;
    first = false;
  }
  return !first;
}

} // namespace

std::string fileStamp(const std::string &path) {
  // stat follows links, so a link to a font gives the stamp of the file it leads to.
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
}

std::string fontCachePath() {
  std::string base = envOr("XDG_CACHE_HOME", "");
  // A relative XDG_CACHE_HOME is passed over in favour of the home folder: HOME=/home/u gives
  // /home/u/.cache/orvalis/font-match.
  if (base.empty() || base[0] != '/') {
    if (home().empty())
      return {};
    base = home() + "/.cache";
  }
  return base + "/orvalis/font-match";
}

// The key is stored as one line and compared whole, so it must hold no newline: with one it could
// never match what readLines returns. A change to the format of the lines needs a new leading
// number, so that files in the old format no longer match.
std::string fontConfigKey() {
  std::string config = envOr("XDG_CONFIG_HOME", home() + "/.config");
  std::string cache = envOr("XDG_CACHE_HOME", home() + "/.cache");
  // 3: each answer carries its file's stamp.
  std::string key = std::string("3|") + DEVICE_FACE.family;
  for (const char *name :
       {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
    key += std::string("|") + name + "=" + envOr(name, "");
  for (const std::string &path :
       {envOr("FONTCONFIG_FILE", "/etc/fonts/fonts.conf"),
        std::string("/etc/fonts/conf.d"), std::string("/etc/fonts/local.conf"),
        config + "/fontconfig", config + "/fontconfig/fonts.conf",
        config + "/fontconfig/conf.d", home() + "/.fonts.conf",
        home() + "/.fonts", std::string("/var/cache/fontconfig"),
        cache + "/fontconfig"})
    key += "|" + stamp(path);
  return key;
}

std::optional<FontFile> cachedFont(const std::string &cacheFile,
                                   const std::string &key, bool bold) {
  std::string kept, regularLine, boldLine;
  if (cacheFile.empty() || !readLines(cacheFile, kept, regularLine, boldLine) ||
      kept != key)
    return std::nullopt;
  // "<weight> <index> <bold> <stamp> <path>": the path may hold spaces.
  const std::string &l = bold ? boldLine : regularLine;
  std::string prefix = weightName(bold) + " ";
  // When nothing is kept for this weight the line is empty and fails here.
  if (l.rfind(prefix, 0) != 0)
    return std::nullopt;
  char *end = nullptr;
  const char *p = l.c_str() + prefix.size();
  long index = std::strtol(p, &end, 10);
  // The order of the tests keeps the reads inside the string: end[1] is read only after a space
  // was found at end, and end[2] only after a digit at end[1].
  if (end == p || *end != ' ' || index < 0 || index > 65535 ||
      (end[1] != '0' && end[1] != '1') || end[2] != ' ')
    return std::nullopt;
  FontFile f;
  f.index = int(index);
  f.bold = end[1] == '1';
  const char *field = end + 3;
  const char *space = std::strchr(field, ' ');
  if (!space || space == field)
    return std::nullopt;
  // A "-" leaves the stamp empty. A real stamp is returned as it was kept; it is not compared with
  // the file here.
  if (std::string(field, space) != "-")
    f.stamp.assign(field, space);
  f.path = space + 1;
  if (f.path.empty() || access(f.path.c_str(), R_OK) != 0)
    return std::nullopt;
  return f;
}

void keepFont(const std::string &cacheFile, const std::string &key, bool bold,
              const FontFile &font) {
  // A newline in the path would break the one-line format, so such an answer is not kept.
  if (cacheFile.empty() || font.path.find('\n') != std::string::npos)
    return;
  std::string kept, regularLine, boldLine;
  // Lines under another key answer for another state, so both are dropped before the new one goes
  // in.
  if (!readLines(cacheFile, kept, regularLine, boldLine) || kept != key)
    regularLine = boldLine = "";
  (bold ? boldLine : regularLine) = line(bold, font);

  std::string text = key + "\n";
  for (const std::string &l : {regularLine, boldLine})
    if (!l.empty())
      text += l + "\n";
  writeCacheFile(cacheFile, text);
}

bool writeCacheFile(const std::string &file, std::string_view bytes) {
  size_t slash = file.rfind('/');
  std::string folder = file.substr(0, slash);
  std::string parent = folder.substr(0, folder.rfind('/'));
  // Only the last two folders are made, parent first; anything above them must exist. The results
  // are ignored because the folders usually exist already, and a real failure shows when the file
  // is written. The path needs a slash, or its whole name would be taken for the folder.
  mkdir(parent.c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  base::PendingFile out(AT_FDCWD, file, 0666);
  return out.write(bytes, base::PendingFile::Durability::Volatile) &&
         out.placeOver(file);
}

} // namespace device::gdi
