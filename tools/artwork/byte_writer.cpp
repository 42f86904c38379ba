/*
 * Writes a byte buffer to a file in one go.
 */
#include "tools/artwork/byte_writer.h"

#include <cstdio>

namespace artwork {

bool writeFile(const std::string &path, const Bytes &bytes,
               std::string &error) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot create";
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that it runs even after a short write; its own failure counts too.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::remove(path.c_str());
    error = path + ": cannot write";
  }
  return ok;
}

} // namespace artwork
