// The .res reader: the entries of the compiled test resources, a table of
// broken images, and truncated and bit-flipped copies of the real image
// (deterministic), each in a buffer of exactly its size so that a read past
// the end is caught by the address sanitizer.
#include "res_support.h"

#include "platform/device/device.h"
#include "platform/res/modules.h"
#include "platform/res/res_file.h"
#include "tests/data/test_resources.h"

#include <functional>
#include <memory>
#include <random>
#include <sstream>

namespace res_test {
namespace {

using device::res::readResImage;
using device::res::ResEntry;
using device::res::ResImage;

// A copy in a heap block of exactly its size.
class ExactCopy {
public:
  explicit ExactCopy(const uint8_t *data, size_t size)
      : size_(size), data_(new uint8_t[size ? size : 1]) {
    if (size)
      std::memcpy(data_.get(), data, size);
  }
  uint8_t *data() { return data_.get(); }
  size_t size() const { return size_; }

private:
  size_t size_;
  std::unique_ptr<uint8_t[]> data_;
};

std::string describe(const device::res::ResId &id) {
  if (!id.isName())
    return "#" + std::to_string(id.ordinal);
  std::string s;
  for (char16_t c : id.name)
    s += c < 0x80 ? char(c) : '?';
  return s;
}

std::string describe(const device::res::ResEntry &e) {
  std::ostringstream out;
  out << describe(e.type) << ':' << describe(e.name) << ':' << std::hex
      << e.language << std::dec << ':' << e.size;
  return out.str();
}

std::vector<std::string> describe(const device::res::ResImage &image) {
  std::vector<std::string> out;
  for (const device::res::ResEntry &e : image.entries)
    out.push_back(describe(e));
  return out;
}

// Where each entry starts and ends in its image.
struct Span {
  size_t header, end;
};
std::vector<Span> spansOf(const device::res::ResImage &image,
                          const uint8_t *base) {
  std::vector<Span> out;
  size_t previousEnd = 32; // the empty entry
  for (const device::res::ResEntry &e : image.entries) {
    size_t end = size_t(e.data - base) + e.size;
    out.push_back({(previousEnd + 3) & ~size_t{3}, end});
    previousEnd = end;
  }
  return out;
}

class ResFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    image = readFile(ORVALIS_TEST_RES);
    ASSERT_GT(image.size(), 32u) << ORVALIS_TEST_RES;
  }
  Bytes image;
};

TEST_F(ResFileTest, ReadsEveryEntryOfTheCompiledResources) {
  device::res::ResImage r = readResImage(image.data(), image.size());
  EXPECT_TRUE(r.complete);
  // The resource compiler writes the string tables last, by language in
  // the order of the script (German first), and upper-cases names.
  std::vector<std::string> expected = {
      "#2:#200:409:88",  "#2:#201:409:88",  "#2:#202:409:100",
      "#2:#203:409:96",  "#2:#204:409:116", "#2:#205:409:60",
      "#3:#1:409:1384", // 16 x 16, 8 bits
      "#3:#2:409:744",  // 32 x 32, 4 bits
      "#3:#3:409:4264", // 32 x 32, 32 bits
      "#3:#4:409:7336", // 48 x 48, 24 bits
      "#14:#300:409:62", "#10:#400:409:8",  "#10:#401:40c:2",
      "#10:#402:40c:2",  "#10:#402:409:2",  "CEUX:SCORETABLE:409:6",
      "CEUX:#403:409:2", "#5:#500:409:114", "#6:#1:407:42",
      "#6:#1:409:52",    "#6:#2:409:50",    "#6:#7:409:50",
  };
  EXPECT_EQ(describe(r), expected);
  for (const device::res::ResEntry &e : r.entries) {
    EXPECT_GE(e.data, image.data() + 32);
    EXPECT_LE(e.data + e.size, image.data() + image.size());
  }
}

TEST_F(ResFileTest, EmbeddedImageIsTheCompiledFile) {
  EXPECT_EQ(Bytes(orvalis_program_resources,
                  orvalis_program_resources + orvalis_program_resources_size),
            image);
}

TEST(ResFile, NullOrEmptyImagesHoldNothing) {
  EXPECT_TRUE(device::res::readResImage(nullptr, 100).entries.empty());
  uint8_t byte = 0;
  device::res::ResImage empty = readResImage(&byte, 0);
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_TRUE(empty.complete);
  Bytes onlyFirst = ResWriter().bytes;
  ResImage first = readResImage(onlyFirst.data(), onlyFirst.size());
  EXPECT_TRUE(first.entries.empty());
  EXPECT_TRUE(first.complete);
}

TEST(ResFile, ReadsNamesOrdinalsLanguagesAndUnpaddedEnd) {
  ResWriter w;
  w.add(u"Ceux", u"lower1", 0x40C, {1, 2, 3});
  w.add(10, 7, 0x409, {4, 5, 6, 7, 8});
  // The last entry's padding may be missing.
  w.bytes.resize(w.bytes.size() - 3);
  device::res::ResImage r = readResImage(w.bytes.data(), w.bytes.size());
  EXPECT_TRUE(r.complete);
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].type.name, u"CEUX");
  EXPECT_EQ(r.entries[0].name.name, u"LOWER1");
  EXPECT_EQ(r.entries[0].language, 0x40C);
  EXPECT_EQ(r.entries[0].size, 3u);
  EXPECT_EQ(r.entries[0].data[2], 3);
  EXPECT_EQ(r.entries[1].type.ordinal, 10);
  EXPECT_FALSE(r.entries[1].type.isName());
  EXPECT_EQ(r.entries[1].name.ordinal, 7);
  EXPECT_EQ(r.entries[1].size, 5u);
  EXPECT_EQ(r.entries[1].data[4], 8);
}

// A good image of two entries, then a third that a case breaks.
struct BrokenCase {
  const char *name;
  std::function<void(Bytes &entry)> breakIt; // a well-formed RCDATA entry
};
// Cases print readably in the test list.
void PrintTo(const BrokenCase &c, std::ostream *os) { *os << c.name; }

Bytes entryBytes(Id type, Id name, const Bytes &data) {
  ResWriter w;
  size_t start = w.bytes.size();
  w.add(type, name, 0x409, data);
  return Bytes(w.bytes.begin() + long(start), w.bytes.end());
}

class BrokenEntry : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenEntry, KeepsTheEntriesBeforeIt) {
  ResWriter w;
  w.add(10, 1, 0x409, {1, 2, 3, 4}).add(10, 2, 0x409, {5, 6});
  const size_t goodEnd = w.bytes.size();
  Bytes entry = entryBytes(10, 3, {9, 9, 9, 9, 9, 9, 9, 9});
  GetParam().breakIt(entry);
  w.raw(entry);
  ExactCopy copy(w.bytes.data(), w.bytes.size());
  device::res::ResImage r = readResImage(copy.data(), copy.size());
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].name.ordinal, 1);
  EXPECT_EQ(r.entries[1].name.ordinal, 2);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.badOffset, goodEnd);
}

// The entry: 0 data size, 4 header size, 8 type, 12 name, 16 data version,
// 20 flags, 22 language, 24 version, 28 characteristics, 32 data.
const BrokenCase BROKEN_CASES[] = {
    {"HeaderSizeNotAMultipleOfFour", [](Bytes &e) { set32(e, 4, 34); }},
    {"HeaderSizeBelowTheMinimum", [](Bytes &e) { set32(e, 4, 28); }},
    {"HeaderSizeZero", [](Bytes &e) { set32(e, 4, 0); }},
    {"HeaderPastTheEnd", [](Bytes &e) { set32(e, 4, 64); }},
    {"HeaderSizeAbsurd", [](Bytes &e) { set32(e, 4, 0xFFFFFFFC); }},
    {"DataPastTheEnd", [](Bytes &e) { set32(e, 0, 9); }},
    {"DataSizeAbsurd", [](Bytes &e) { set32(e, 0, 0xFFFFFFFF); }},
    {"CutInItsSizes", [](Bytes &e) { e.resize(6); }},
    {"CutInItsHeader", [](Bytes &e) { e.resize(20); }},
    {"CutInItsData", [](Bytes &e) { e.resize(36); }},
    {"NameWithoutTerminator",
     [](Bytes &e) {
       // A string name running through the rest of the header.
       for (size_t i = 12; i < 32; i += 2)
         set16(e, i, u'A');
     }},
    {"TypeWithoutTerminator",
     [](Bytes &e) {
       for (size_t i = 8; i < 32; i += 2)
         set16(e, i, u'B');
     }},
    {"EmptyName", [](Bytes &e) { set16(e, 12, 0); }},
    {"NameLeavesNoRoomForTheTail",
     [](Bytes &e) {
       // "ABCDEF" and its terminator end at 26: 16 more bytes do not fit.
       for (size_t i = 12; i < 24; i += 2)
         set16(e, i, u'A');
       set16(e, 24, 0);
     }},
    {"TrailingBytes", [](Bytes &e) { e.resize(4); }},
};

INSTANTIATE_TEST_SUITE_P(ResFile, BrokenEntry,
                         ::testing::ValuesIn(BROKEN_CASES),
                         [](const auto &info) {
                           return std::string(info.param.name);
                         });

TEST(ResFile, ABrokenFirstEntryGivesNothing) {
  Bytes e = entryBytes(10, 1, {1, 2, 3, 4});
  set32(e, 4, 30);
  ResWriter w;
  w.bytes = e;
  w.add(10, 2, 0x409, {1});
  device::res::ResImage r = readResImage(w.bytes.data(), w.bytes.size());
  EXPECT_TRUE(r.entries.empty());
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.badOffset, 0u);
}

TEST_F(ResFileTest, TruncatedCopiesKeepTheEntriesThatFit) {
  const device::res::ResImage full = readResImage(image.data(), image.size());
  const std::vector<Span> spans = spansOf(full, image.data());
  for (size_t length = 0; length <= image.size(); ++length) {
    ExactCopy copy(image.data(), length);
    device::res::ResImage r = readResImage(copy.data(), copy.size());
    size_t fits = 0;
    while (fits < spans.size() && spans[fits].end <= length)
      ++fits;
    ASSERT_EQ(r.entries.size(), fits) << "length " << length;
    for (size_t i = 0; i < fits; ++i) {
      ASSERT_EQ(describe(r.entries[i]), describe(full.entries[i]));
      ASSERT_EQ(r.entries[i].data - copy.data(),
                full.entries[i].data - image.data());
    }
    // It is whole where an entry ends, with its padding or part of it.
    size_t lastEnd = fits ? spans[fits - 1].end : 32;
    bool boundary = length == 0 || (length >= lastEnd &&
                                    length <= ((lastEnd + 3) & ~size_t{3}));
    EXPECT_EQ(r.complete, boundary) << "length " << length;
  }
}

// Flips a few bits: anywhere, in the .res headers, or at the start of an
// entry's data (where the DIB and icon directory headers lie).
class Flipper {
public:
  Flipper(const device::res::ResImage &full, const uint8_t *base, size_t size)
      : spans_(spansOf(full, base)), size_(size) {
    for (const device::res::ResEntry &e : full.entries)
      dataStarts_.push_back(size_t(e.data - base));
  }
  // Returns the lowest offset changed.
  size_t flip(Bytes &b) {
    size_t lowest = b.size();
    int count = 1 + int(random_() % 3);
    for (int i = 0; i < count; ++i) {
      size_t at = pick();
      b[at] ^= uint8_t(1u << (random_() % 8));
      lowest = std::min(lowest, at);
    }
    return lowest;
  }

private:
  size_t pick() {
    size_t k = random_() % spans_.size();
    switch (random_() % 3) {
    case 0:
      return random_() % size_;
    case 1:
      return spans_[k].header + random_() % 32;
    default:
      return std::min(size_ - 1, dataStarts_[k] + random_() % 48);
    }
  }
  std::mt19937 random_{20240601}; // the same flips on every run
  std::vector<Span> spans_;
  std::vector<size_t> dataStarts_;
  size_t size_;
};

TEST_F(ResFileTest, BitFlippedCopiesNeverReadOutsideAndKeepWhatCameBefore) {
  const device::res::ResImage full = readResImage(image.data(), image.size());
  const std::vector<Span> spans = spansOf(full, image.data());
  Flipper flipper(full, image.data(), image.size());
  for (int trial = 0; trial < 4000; ++trial) {
    Bytes flipped = image;
    size_t lowest = flipper.flip(flipped);
    ExactCopy copy(flipped.data(), flipped.size());
    device::res::ResImage r = readResImage(copy.data(), copy.size());
    for (const device::res::ResEntry &e : r.entries) {
      ASSERT_GE(e.data, copy.data());
      ASSERT_LE(e.data + e.size, copy.data() + copy.size());
    }
    // Entries wholly before the first changed byte are read as before.
    for (size_t i = 0; i < spans.size() && spans[i].end <= lowest; ++i) {
      ASSERT_LT(i, r.entries.size()) << "trial " << trial;
      ASSERT_EQ(describe(r.entries[i]), describe(full.entries[i]))
          << "trial " << trial;
    }
  }
}

// The whole way through the API, on broken copies: finding, strings,
// bitmaps and icons never read outside the image and never crash.
TEST_F(ResFileTest, TheApiSurvivesBitFlippedModules) {
  device::startup::start(device::Options{});
  const device::res::ResImage full = readResImage(image.data(), image.size());
  Flipper flipper(full, image.data(), image.size());
  const std::vector<int> before = liveCounts();
  for (int trial = 0; trial < 600; ++trial) {
    Bytes flipped = image;
    flipper.flip(flipped);
    ExactCopy copy(flipped.data(), flipped.size());
    HINSTANCE m = device::startup::addModule(copy.data(), copy.size(), false);
    ASSERT_NE(m, nullptr);
    for (UINT id : {1u, 2u, 17u, 103u}) {
      WCHAR text[32];
      int n = LoadStringW(m, id, text, 32);
      ASSERT_GE(n, 0);
      ASSERT_LT(n, 32);
      ASSERT_EQ(text[n], 0);
    }
    for (int id = IDB_PICTURE24; id <= IDB_PICTURE1; ++id)
      if (HANDLE b = LoadImageW(m, MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0,
                                LR_DEFAULTCOLOR))
        DeleteObject(b);
    if (HICON icon = LoadIconW(m, MAKEINTRESOURCE(IDI_TEST)))
      DestroyIcon(icon);
    for (const device::res::ResEntry &e : full.entries) {
      if (e.type.isName() || e.name.isName())
        continue;
      HRSRC r = FindResourceW(m, MAKEINTRESOURCE(e.name.ordinal),
                              MAKEINTRESOURCE(e.type.ordinal));
      if (!r)
        continue;
      auto *p = static_cast<const uint8_t *>(LoadResource(m, r));
      ASSERT_NE(p, nullptr);
      ASSERT_GE(p, copy.data());
      ASSERT_LE(p + SizeofResource(m, r), copy.data() + copy.size());
    }
    ASSERT_TRUE(device::Device::get().modules().remove(m));
  }
  EXPECT_EQ(liveCounts(), before);
  device::startup::stop();
}

} // namespace
} // namespace res_test
