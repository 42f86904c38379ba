#include "platform/gdi/glyph_cache.h"

#include "platform/base/module_beside.h"
#include "platform/base/regular_file.h"
#include "platform/gdi/font_cache.h"
#include "platform/gdi/font_module.h"

#include <cstdlib>
#include <cstring>

namespace device::gdi {

namespace {

// The file's first bytes; a new layout is a new number.
constexpr std::string_view MAGIC = "orvalis glyphs 1\n";
// Far beyond what a run draws (a few dozen glyphs of a few sizes).
constexpr size_t MOST_BYTES = size_t(16) << 20;
constexpr uint32_t MOST_FACES = 1024;
constexpr int MOST_SIDE = 4096;

uint64_t checksum(std::string_view bytes) {
  uint64_t h = 14695981039346656037ULL; // FNV-1a
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

void put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out += char((v >> (8 * i)) & 0xFF);
}
void put64(std::string &out, uint64_t v) {
  put32(out, uint32_t(v));
  put32(out, uint32_t(v >> 32));
}
void putText(std::string &out, std::string_view text) {
  put32(out, uint32_t(text.size()));
  out += text;
}

// Reads what put* wrote; any read past the end fails it for good.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }
  uint32_t u32() {
    if (!need(4))
      return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= uint32_t(uint8_t(bytes_[at_ + size_t(i)])) << (8 * i);
    at_ += 4;
    return v;
  }
  int i32() { return int(int32_t(u32())); }
  std::string_view text() {
    uint32_t size = u32();
    if (!need(size))
      return {};
    std::string_view v = bytes_.substr(at_, size);
    at_ += size;
    return v;
  }

private:
  bool need(size_t n) {
    ok_ = ok_ && bytes_.size() - at_ >= n;
    return ok_;
  }
  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// A glyph as the renderer makes one: no ink and no size, or rows of
// `pitch` bytes that hold its columns.
bool wellFormed(const FontGlyph &g) {
  if (g.bits.empty())
    return g.width == 0 && g.rows == 0 && g.pitch == 0;
  return g.width > 0 && g.rows > 0 && g.width <= MOST_SIDE &&
         g.rows <= MOST_SIDE && g.pitch >= (g.width + 7) / 8 &&
         g.pitch <= MOST_SIDE && g.bits.size() == size_t(g.pitch) * g.rows;
}

std::string loaderEnvironment() {
  std::string out;
  for (const char *name : {"LD_LIBRARY_PATH", "LD_PRELOAD"}) {
    const char *v = std::getenv(name);
    out += std::string(name) + "=" + (v ? v : "") + "|";
  }
  return out;
}

// What drew the glyphs, as far as it can be told without loading it: the
// module's file, the loader's environment and the FreeType library's
// file, which the module named when it drew them ("path version").
std::string rendererKey(std::string_view renderer) {
  std::string freetype(renderer.substr(0, renderer.rfind(' ')));
  return fileStamp(base::moduleBeside(ORVALIS_FONT_MODULE)) + "|" +
         loaderEnvironment() + std::string(renderer) + "|" +
         fileStamp(freetype);
}

} // namespace

std::string glyphCachePath() {
  std::string match = fontCachePath();
  if (match.empty())
    return {};
  return match.substr(0, match.rfind('/')) + "/glyphs";
}

// A face from the store: its kept glyphs, and the renderer for the others,
// opened when the first one is asked for.
class GlyphStore::Source final : public GlyphSource {
public:
  Source(GlyphStore &store, Face &face, FontFile file,
         std::unique_ptr<GlyphSource> renderer)
      : store_(store), face_(face), file_(std::move(file)),
        renderer_(std::move(renderer)) {}

  FaceMetrics metrics() const override { return face_.metrics; }

  void render(char32_t c, FontGlyph &out) override {
    auto it = face_.glyphs.find(c);
    if (it != face_.glyphs.end()) {
      out = it->second;
      return;
    }
    if (!renderer_ && !failed_) {
      const FontModule *module = fontModule();
      if (module)
        renderer_ = module->openFace(file_, face_.pixelSize, face_.bold);
      failed_ = !renderer_;
    }
    if (!renderer_)
      return;
    renderer_->render(c, out);
    if (!wellFormed(out))
      return;
    face_.glyphs.emplace(c, out);
    store_.changed_ = true;
    ++store_.drawn_;
  }

private:
  GlyphStore &store_;
  Face &face_;
  FontFile file_;
  std::unique_ptr<GlyphSource> renderer_;
  bool failed_ = false;
};

GlyphStore::GlyphStore(std::string path) : path_(std::move(path)) {}

GlyphStore::~GlyphStore() = default;

void GlyphStore::load() {
  if (loaded_)
    return;
  loaded_ = true;
  if (path_.empty())
    return;
  base::ReadRules rules;
  rules.most = MOST_BYTES;
  rules.followLinks = false;
  std::string bytes;
  if (!base::readRegularFile(path_, rules, bytes).ok() ||
      !decode(bytes, faces_))
    faces_.clear();
}

std::unique_ptr<GlyphSource> GlyphStore::open(const FontFile &file,
                                              int pixelSize, bool bold) {
  load();
  std::string stamp = fileStamp(file.path);
  const FontModule *module = nullptr;
  if (stamp.empty()) {
    // No regular file to key the glyphs to: drawn afresh every time.
    module = fontModule();
    return module ? module->openFace(file, pixelSize, bold) : nullptr;
  }
  for (const std::unique_ptr<Face> &f : faces_)
    if (f->path == file.path && f->index == file.index &&
        f->fileBold == file.bold && f->stamp == stamp &&
        f->pixelSize == pixelSize && f->bold == bold)
      return std::make_unique<Source>(*this, *f, file, nullptr);
  module = fontModule();
  std::unique_ptr<GlyphSource> renderer =
      module ? module->openFace(file, pixelSize, bold) : nullptr;
  if (!renderer)
    return nullptr;
  auto face = std::make_unique<Face>();
  face->path = file.path;
  face->index = file.index;
  face->fileBold = file.bold;
  face->stamp = stamp;
  face->pixelSize = pixelSize;
  face->bold = bold;
  face->metrics = renderer->metrics();
  faces_.push_back(std::move(face));
  changed_ = true;
  return std::make_unique<Source>(*this, *faces_.back(), file,
                                  std::move(renderer));
}

bool GlyphStore::keep() {
  if (!changed_ || path_.empty())
    return true;
  const FontModule *module = fontModule();
  if (!module)
    return false;
  std::vector<const Face *> faces;
  for (const std::unique_ptr<Face> &f : faces_)
    faces.push_back(f.get());
  if (!writeCacheFile(path_, encode(module->renderer(), faces)))
    return false;
  changed_ = false;
  return true;
}

std::string GlyphStore::encode(const std::string &renderer,
                               const std::vector<const Face *> &faces) {
  std::string body;
  putText(body, renderer);
  putText(body, rendererKey(renderer));
  put32(body, uint32_t(faces.size()));
  for (const Face *f : faces) {
    putText(body, f->path);
    put32(body, uint32_t(f->index));
    put32(body, f->fileBold ? 1 : 0);
    putText(body, f->stamp);
    put32(body, uint32_t(f->pixelSize));
    put32(body, f->bold ? 1 : 0);
    for (int v : {f->metrics.ascent, f->metrics.descent,
                  f->metrics.underlineOffset, f->metrics.underlineThickness})
      put32(body, uint32_t(v));
    put32(body, uint32_t(f->glyphs.size()));
    for (const auto &[code, g] : f->glyphs) {
      put32(body, uint32_t(code));
      for (int v : {g.left, g.top, g.width, g.rows, g.pitch, g.advance})
        put32(body, uint32_t(v));
      putText(body,
              std::string_view(reinterpret_cast<const char *>(g.bits.data()),
                               g.bits.size()));
    }
  }
  std::string out(MAGIC);
  put64(out, checksum(body));
  return out + body;
}

bool GlyphStore::decode(std::string_view bytes,
                        std::vector<std::unique_ptr<Face>> &faces) {
  faces.clear();
  if (decodeInto(bytes, faces))
    return true;
  faces.clear();
  return false;
}

bool GlyphStore::decodeInto(std::string_view bytes,
                            std::vector<std::unique_ptr<Face>> &faces) {
  if (bytes.substr(0, MAGIC.size()) != MAGIC || bytes.size() < MAGIC.size() + 8)
    return false;
  Reader head(bytes.substr(MAGIC.size(), 8));
  uint64_t sum = head.u32();
  sum |= uint64_t(head.u32()) << 32;
  std::string_view body = bytes.substr(MAGIC.size() + 8);
  if (checksum(body) != sum)
    return false;
  Reader r(body);
  std::string_view renderer = r.text();
  // Glyphs drawn by another module, FreeType or loader setting.
  if (!r.ok() || r.text() != rendererKey(renderer))
    return false;
  uint32_t count = r.u32();
  if (!r.ok() || count > MOST_FACES)
    return false;
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    auto f = std::make_unique<Face>();
    f->path = r.text();
    f->index = r.i32();
    f->fileBold = r.u32() == 1;
    f->stamp = r.text();
    f->pixelSize = r.i32();
    f->bold = r.u32() == 1;
    f->metrics.ascent = r.i32();
    f->metrics.descent = r.i32();
    f->metrics.underlineOffset = r.i32();
    f->metrics.underlineThickness = r.i32();
    uint32_t glyphs = r.u32();
    char32_t last = 0;
    for (uint32_t k = 0; k < glyphs && r.ok(); ++k) {
      char32_t code = r.u32();
      FontGlyph g;
      g.left = r.i32();
      g.top = r.i32();
      g.width = r.i32();
      g.rows = r.i32();
      g.pitch = r.i32();
      g.advance = r.i32();
      std::string_view bits = r.text();
      g.bits.assign(bits.begin(), bits.end());
      // In order, each once, of a character the device draws, as the
      // renderer makes them.
      if (!r.ok() || code < 0x20 || code > 0x10FFFF || code <= last ||
          !wellFormed(g))
        return false;
      last = code;
      f->glyphs.emplace(code, std::move(g));
    }
    faces.push_back(std::move(f));
  }
  return r.ok() && r.atEnd();
}

namespace {

GlyphStore &processStore() {
  // Never destroyed: the faces of the device's fonts point into it to the
  // end, and it is written at exit.
  static GlyphStore *store = new GlyphStore(glyphCachePath());
  return *store;
}

void keepAtExit() { processStore().keep(); }

} // namespace

std::unique_ptr<GlyphSource> openGlyphSource(int pixelSize, bool bold) {
  std::optional<FontFile> file = findSansFont(bold);
  if (!file)
    return nullptr;
  // Written once, when the run ends: a run that draws new text mid-way
  // writes nothing while it plays.
  static const bool registered = std::atexit(keepAtExit) == 0;
  (void)registered;
  return processStore().open(*file, pixelSize, bold);
}

} // namespace device::gdi
