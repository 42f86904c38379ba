// The About boxes, read field by field from their standard (not extended)
// dialog templates.
#include "tests/resources/resource_fixture.h"

#include <optional>
#include <string>

namespace res_test {
namespace {

// A menu, class or title field: absent, an ordinal, or a string.
struct Field {
  // None by default, so Field{} equals none().
  enum class Kind { None, Ordinal, Text } kind = Kind::None;
  uint16_t ordinal = 0;
  std::u16string text;

  static Field none() { return {}; }
  // The factories leave the member that doesn't belong to the kind at its empty value. operator==
  // compares all three members, so a leftover ordinal or text would make equal fields differ.
  static Field number(uint16_t n) { return {Kind::Ordinal, n, {}}; }
  static Field string(std::u16string s) {
    return {Kind::Text, 0, std::move(s)};
  }
  bool operator==(const Field &) const = default;
};

// GoogleTest prints fields with this when a comparison fails. Ordinals come out in decimal: 0x0082
// shows as #130.
std::ostream &operator<<(std::ostream &out, const Field &f) {
  switch (f.kind) {
  case Field::Kind::None:
    return out << "(none)";
  case Field::Kind::Ordinal:
    return out << "#" << f.ordinal;
  case Field::Kind::Text:
    return out << '"' << std::string(f.text.begin(), f.text.end()) << '"';
  }
  return out;
}

// Holds parsed and expected controls alike. dialogCases() fills it by position, so the order of
// the members matters.
struct Item {
  uint32_t style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  int id = 0;
  Field cls, title;
  int extra = 0;
};

struct Dialog {
  uint32_t style = 0, exStyle = 0;
  int count = 0, x = 0, y = 0, cx = 0, cy = 0;
  Field menu, cls, caption;
  int pointSize = 0;
  std::u16string face;
  std::vector<Item> items;
  size_t end = 0; // bytes taken by the template
};

// A cursor over the template's 16-bit words. A read past the end clears ok_ and nothing sets it
// again, so parse() can read a run of fields and check afterwards. The bytes are held by reference
// and must outlive the reader.
class Reader {
public:
  explicit Reader(const Bytes &bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  size_t at() const { return at_; }

  // A single leftover byte counts as past the end. On failure the position stays put, so later
  // reads fail too.
  uint16_t word() {
    if (at_ + 2 > bytes_.size()) {
      ok_ = false;
      return 0;
    }
    uint16_t v = wordAt(bytes_, at_);
    at_ += 2;
    return v;
  }
  // The low word is read in its own statement, because two calls within one expression could run
  // in either order. Words 0x0048 and 0x80C0 give 0x80C00048.
  uint32_t dword() {
    uint32_t low = word();
    return low | uint32_t(word()) << 16;
  }
  // Coordinates are signed: 0xFFFE becomes -2.
  int coordinate() { return int16_t(word()); }
  // The caller passes the first unit, since field() has to read it to tell the kinds apart. The
  // closing zero is consumed; if it is missing, the failed read ends the loop.
  std::u16string string(uint16_t first) {
    std::u16string s;
    for (uint16_t c = first; c != 0 && ok_; c = word())
      s.push_back(char16_t(c));
    return s;
  }
  // 0 means absent, 0xFFFF announces an ordinal in the next word, and any other value is already
  // the first character of a string.
  Field field() {
    uint16_t first = word();
    if (first == 0)
      return Field::none();
    if (first == 0xFFFF)
      return Field::number(word());
    return Field::string(string(first));
  }
  bool alignedTo4() const { return at_ % 4 == 0; }
  // Rounds up to a multiple of four: 42 becomes 44, and 44 stays.
  void alignTo4() { at_ = (at_ + 3) & ~size_t(3); }

private:
  const Bytes &bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

std::optional<Dialog> parse(const Bytes &bytes) {
  Reader r(bytes);
  Dialog d;
  d.style = r.dword();
  d.exStyle = r.dword();
  d.count = r.word();
  d.x = r.coordinate();
  d.y = r.coordinate();
  d.cx = r.coordinate();
  d.cy = r.coordinate();
  d.menu = r.field();
  d.cls = r.field();
  d.caption = r.field();
  // Size and face are present just when this bit is set; reading them without it would swallow the
  // start of the first control.
  if (d.style & 0x40) { // DS_SETFONT
    d.pointSize = r.word();
    d.face = r.string(r.word());
  }
  // Checking ok() here keeps a count that is too large from piling up controls made of zeros.
  for (int i = 0; i < d.count && r.ok(); ++i) {
    r.alignTo4(); // the template starts 4-aligned in the resource
    Item item;
    item.style = r.dword();
    item.exStyle = r.dword();
    item.x = r.coordinate();
    item.y = r.coordinate();
    item.cx = r.coordinate();
    item.cy = r.coordinate();
    item.id = r.word();
    item.cls = r.field();
    item.title = r.field();
    item.extra = r.word();
    for (int skip = 0; skip < item.extra; ++skip)
      r.word();
    d.items.push_back(item);
  }
  if (!r.ok())
    return std::nullopt;
  // Taken without aligning after the last control, so that the test can compare it with the
  // resource's exact size.
  d.end = r.at();
  return d;
}

constexpr uint16_t STATIC_CLASS = 0x0082;

struct DialogCase {
  const char *name;
  int id;
  uint32_t style;
  int cx, cy;
  // Three, the count that the test asserts before it indexes this array.
  Item items[3];
};

const std::u16string VERSION = u"Orvalis Version 1.0";

std::vector<DialogCase> dialogCases() {
  const Item icon{0x50000803,
                  0,
                  12,
                  12,
                  21,
                  20,
                  IDC_ABOUT_ICON,
                  Field::number(STATIC_CLASS),
                  Field::number(ICON_APP),
                  0};
  const uint32_t versionStyle = 0x50020080, copyrightStyle = 0x50020000;
  return {{"About box",
           DLG_ABOUT,
           0x80C00048,
           156,
           129,
           {icon,
            {versionStyle, 0, 12, 36, 70, 8, IDC_ABOUT_VERSION,
             Field::number(STATIC_CLASS), Field::string(VERSION), 0},
            {copyrightStyle, 0, 12, 48, 66, 8, IDC_ABOUT_COPYRIGHT,
             Field::number(STATIC_CLASS), Field{}, 0}}},
          {"wide About box",
           DLG_ABOUT_WIDE,
           0x80C00040,
           210,
           129,
           {icon,
            {versionStyle, 0, 48, 12, 66, 8, IDC_ABOUT_VERSION,
             Field::number(STATIC_CLASS), Field::string(VERSION), 0},
            {copyrightStyle, 0, 48, 24, 66, 8, IDC_ABOUT_COPYRIGHT,
             Field::number(STATIC_CLASS), Field{}, 0}}}};
}

using DialogTest = ResourceTest;

TEST_F(DialogTest, AboutBoxesAreAsDesigned) {
  for (HINSTANCE module : {menu, fixedPace})
    for (const DialogCase &c : dialogCases()) {
      SCOPED_TRACE(module == menu ? "quarnel" : "quarnel-fixedpace");
      SCOPED_TRACE(c.name);
      const Bytes bytes = load(module, RT_DIALOG, c.id);
      auto parsed = parse(bytes);
      // Fatal, as an empty optional must not be dereferenced below.
      ASSERT_TRUE(parsed) << "the template runs past its end";
      const Dialog &d = *parsed;
      EXPECT_EQ(d.style, c.style);
      EXPECT_EQ(d.exStyle, 0x80000000u); // the "ok" caption button
      ASSERT_EQ(d.count, 3);
      EXPECT_EQ(d.x, 0);
      EXPECT_EQ(d.y, 0);
      EXPECT_EQ(d.cx, c.cx);
      EXPECT_EQ(d.cy, c.cy);
      EXPECT_EQ(d.menu, Field::none());
      EXPECT_EQ(d.cls, Field::none());
      EXPECT_EQ(d.caption, Field::string(u"About Orvalis"));
      EXPECT_EQ(d.pointSize, 8);
      EXPECT_TRUE(d.face == u"MS Sans Serif");
      EXPECT_EQ(d.end, bytes.size()) << "bytes left after the last control";
      for (size_t i = 0; i < d.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(c.items[i].id));
        const Item &got = d.items[i], &want = c.items[i];
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.exStyle, 0u);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.cls, want.cls) << "Static must be the ordinal 0x82";
        if (want.title.kind == Field::Kind::None) {
          // The copyright line: any text that says what it is.
          ASSERT_EQ(got.title.kind, Field::Kind::Text);
          // Searching from position 0, rfind can match at the very start alone, so a result of 0
          // means that the text begins with the word.
          EXPECT_EQ(got.title.text.rfind(u"Copyright", 0), 0u);
        } else {
          EXPECT_EQ(got.title, want.title);
        }
        EXPECT_EQ(got.extra, 0);
      }
    }
}

} // namespace
} // namespace res_test
