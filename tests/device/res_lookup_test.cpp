// Finding resources by type, number, name and language; their data in
// place; modules as handles, and what null and stale handles get.
#include "res_support.h"

#include "platform/device/device.h"
#include "platform/res/modules.h"
#include "tests/data/test_resources.h"

namespace res_test {
namespace {

// LoadResource gives only a pointer, so the length has to come from SizeofResource. A failed load
// becomes an empty vector, which lets callers pass an unchecked FindResourceW result and simply
// compare bytes.
Bytes dataOf(HINSTANCE m, HRSRC r) {
  auto *p = static_cast<const uint8_t *>(LoadResource(m, r));
  return p ? Bytes(p, p + SizeofResource(m, r)) : Bytes();
}

// An empty `data` marks a lookup that must fail, so an entry that exists with zero bytes can't be
// expressed here. `resource` and `type` may be numbers packed into a pointer by MAKEINTRESOURCE,
// so they must not be read or printed as text without checking.
struct LookupCase {
  const char *name;
  LPCWSTR resource;
  LPCWSTR type;
  Bytes data; // empty: not found
};
// Cases print readably in the test list.
void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }

// The rows cover both spellings of a number, packed and "#400", and names in mixed case. "#65936"
// is 65536 + 400: cut to 16 bits it would become 400 and wrongly find IDR_DATA, so it has to be
// rejected by range.
const LookupCase LOOKUPS[] = {
    {"Number",
     MAKEINTRESOURCE(IDR_DATA),
     RT_RCDATA,
     {1, 0, 2, 0, 0, 0, 'a', 'b'}},
    {"NumberAsHashString", L"#400", RT_RCDATA, {1, 0, 2, 0, 0, 0, 'a', 'b'}},
    {"NamedTypeAndName", L"SCORETABLE", L"CEUX", {7, 0, 8, 0, 9, 0}},
    {"NamesWithoutCase", L"scoreTable", L"ceux", {7, 0, 8, 0, 9, 0}},
    {"NumberOfANamedType",
     MAKEINTRESOURCE(IDR_CEUX_NUMBERED),
     L"Ceux",
     {0xFE, 0xFF}},
    {"EnglishBeforeAnEarlierFrench",
     MAKEINTRESOURCE(IDR_LANGUAGES),
     RT_RCDATA,
     {0x09, 0}},
    {"OnlyLanguageThere",
     MAKEINTRESOURCE(IDR_FRENCH_ONLY),
     RT_RCDATA,
     {0x0C, 0}},
    {"MissingNumber", MAKEINTRESOURCE(999), RT_RCDATA, {}},
    {"WrongType", MAKEINTRESOURCE(IDR_DATA), RT_BITMAP, {}},
    {"NameUnderANumberedType", L"SCORETABLE", RT_RCDATA, {}},
    {"NumberUnderTheWrongNamedType", MAKEINTRESOURCE(IDR_DATA), L"CEUX", {}},
    {"MissingName", L"SCORES", L"CEUX", {}},
    {"MissingNamedType", L"SCORETABLE", L"CEUY", {}},
    {"EmptyName", L"", L"CEUX", {}},
    {"BadHashNumber", L"#4x0", RT_RCDATA, {}},
    {"HashNumberTooLarge", L"#65936", RT_RCDATA, {}},
};

// ResTest's SetUp runs for each row, so every lookup starts on a fresh device.
class Lookup : public ResTest,
               public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, FindsTheEntryOrNothing) {
  const LookupCase &c = GetParam();
  HRSRC r = FindResourceW(module, c.resource, c.type);
  if (c.data.empty()) {
    EXPECT_EQ(r, nullptr);
    return;
  }
  // Stops here on a null handle, since dataOf would otherwise report only an empty vector.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(dataOf(module, r), c.data);
}

INSTANTIATE_TEST_SUITE_P(Resources, Lookup, ::testing::ValuesIn(LOOKUPS),
                         [](const auto &info) {
                           // GoogleTest needs these names to be unique and free of spaces and
                           // punctuation.
                           return std::string(info.param.name);
                         });

using ResourceHandles = ResTest;

// Each size is a 40-byte header plus its parts, with rows and mask padded to 4 bytes. For 16 x 16
// at 8 bits: 40 + 256 * 4 + 16 * 16 + 16 * 4 = 1384. For 48 x 48 at 24: 40 + 48 * 144 + 48 * 8 =
// 7336.
TEST_F(ResourceHandles, IconImagesAreNumberedFromOne) {
  // 16 x 16 at 8 bits, 32 x 32 at 4 and 32, 48 x 48 at 24: header, colour
  // table, rows and mask.
  const DWORD sizes[] = {1384, 744, 4264, 7336};
  for (int id = 1; id <= 4; ++id) {
    HRSRC r = FindResourceW(module, MAKEINTRESOURCE(id), RT_ICON);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(SizeofResource(module, r), sizes[id - 1]) << id;
  }
  // One past the last image, so the numbering ends at four.
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCE(5), RT_ICON), nullptr);
}

// The number and its hash string must lead to the same handle, and the lookups must leave the live
// counts as they were.
TEST_F(ResourceHandles, EachEntryHasOneHandleForAllCalls) {
  const std::vector<int> before = liveCounts();
  HRSRC a = FindResourceW(module, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
  HRSRC b = FindResourceW(module, L"#400", RT_RCDATA);
  HRSRC c = FindResourceW(module, L"ScoreTable", L"CEUX");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(liveCounts(), before);
}

TEST_F(ResourceHandles, DataLiesInPlaceInTheModule) {
  HRSRC r = FindResourceW(module, L"SCORETABLE", L"CEUX");
  auto *p = static_cast<const uint8_t *>(LoadResource(module, r));
  ASSERT_NE(p, nullptr);
  EXPECT_GE(p, orvalis_program_resources);
  // The end may equal the array's end, because it points one past the last byte.
  EXPECT_LE(p + SizeofResource(module, r),
            orvalis_program_resources + orvalis_program_resources_size);
  EXPECT_EQ(LoadResource(module, r), p);
}

TEST_F(ResourceHandles, DialogTemplateReadsAsOne) {
  HRSRC r = FindResourceW(module, MAKEINTRESOURCE(IDD_TEST), RT_DIALOG);
  auto *t = static_cast<LPCDLGTEMPLATEW>(LoadResource(module, r));
  ASSERT_NE(t, nullptr);
  // Checked before the fields are read, so that the reads stay inside the entry.
  ASSERT_GE(SizeofResource(module, r), sizeof(DLGTEMPLATE));
  // Other style bits may be set too. WS_CAPTION is itself two bits, so the masked value is
  // compared whole and not just tested for nonzero.
  EXPECT_EQ(t->style & (WS_POPUP | WS_CAPTION | DS_SETFONT),
            DWORD(WS_POPUP | WS_CAPTION | DS_SETFONT));
  EXPECT_EQ(t->cdit, 2);
  EXPECT_EQ(t->x, 10);
  EXPECT_EQ(t->y, 20);
  EXPECT_EQ(t->cx, 120);
  EXPECT_EQ(t->cy, 80);
}

TEST_F(ResourceHandles, TheProgramModuleIsTheInstance) {
  EXPECT_EQ(GetModuleHandleW(nullptr), module);
  EXPECT_EQ(GetModuleHandleW(L"other.dll"), nullptr);
  // A second module is not the program's.
  HINSTANCE second = device::startup::addModule(
      orvalis_program_resources, orvalis_program_resources_size, false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, module);
  EXPECT_EQ(GetModuleHandleW(nullptr), module);
}

// Both modules are built over the same bytes, so only the owning module can tell the two handles
// apart.
TEST_F(ResourceHandles, AResourceBelongsToItsOwnModule) {
  HINSTANCE second = device::startup::addModule(
      orvalis_program_resources, orvalis_program_resources_size, false);
  HRSRC mine = FindResourceW(module, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
  HRSRC theirs = FindResourceW(second, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(LoadResource(second, mine), nullptr);
  EXPECT_EQ(SizeofResource(second, mine), 0u);
  EXPECT_EQ(dataOf(second, theirs), dataOf(module, mine));
}

TEST_F(ResourceHandles, AModuleOfABrokenImageKeepsItsGoodEntries) {
  ResWriter w;
  // `add` pads its entry to 4 bytes, so the raw bytes start where the next entry would. Three
  // bytes are too few even for its 4-byte data size.
  w.add(10, 1, 0x409, {1, 2}).raw({0xFF, 0xFF, 0xFF});
  // `w` has to outlive the use of `m`, as addImage passes on a pointer into its bytes.
  HINSTANCE m = addImage(w.bytes);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(dataOf(m, FindResourceW(m, MAKEINTRESOURCE(1), RT_RCDATA)),
            Bytes({1, 2}));
  EXPECT_EQ(device::startup::addModule(nullptr, 10, false), nullptr);
}

// Null, stale and wrong-kind handles, in every call that takes one.
TEST_F(ResourceHandles, NullStaleAndForeignHandlesFail) {
  HINSTANCE gone = device::startup::addModule(
      orvalis_program_resources, orvalis_program_resources_size, false);
  // Found while the module still exists; the removal below then makes both handles stale.
  HRSRC goneResource =
      FindResourceW(gone, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
  ASSERT_NE(goneResource, nullptr);
  ASSERT_TRUE(device::Device::get().modules().remove(gone));
  // A live handle of another kind, which a mere check for null or removed handles would let
  // through.
  HINSTANCE foreign = reinterpret_cast<HINSTANCE>(GetStockObject(BLACK_BRUSH));
  HRSRC live = FindResourceW(module, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
  ASSERT_NE(live, nullptr);
  // Counted after the setup and removal above, so only the failing calls can change the result.
  const std::vector<int> before = liveCounts();

  for (HINSTANCE bad : {HINSTANCE(nullptr), gone, foreign,
                        reinterpret_cast<HINSTANCE>(uintptr_t(0x1234560))}) {
    EXPECT_EQ(FindResourceW(bad, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA),
              nullptr);
    EXPECT_EQ(LoadResource(bad, live), nullptr);
    EXPECT_EQ(SizeofResource(bad, live), 0u);
    // Filled beforehand so that the zero seen below must have been written by the failing
    // LoadStringW.
    WCHAR text[8] = L"XXXXXXX";
    EXPECT_EQ(LoadStringW(bad, IDS_FIRST, text, 8), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(LoadIconW(bad, MAKEINTRESOURCE(IDI_TEST)), nullptr);
    EXPECT_EQ(LoadImageW(bad, MAKEINTRESOURCE(IDB_PICTURE24), IMAGE_BITMAP, 0,
                         0, LR_DEFAULTCOLOR),
              nullptr);
  }
  // The module cast to HRSRC is live but of the wrong kind, the mirror of the brush above.
  for (HRSRC bad :
       {HRSRC(nullptr), goneResource, reinterpret_cast<HRSRC>(module)}) {
    EXPECT_EQ(LoadResource(module, bad), nullptr);
    EXPECT_EQ(SizeofResource(module, bad), 0u);
  }
  // A second removal of the same handle reports failure.
  EXPECT_FALSE(device::Device::get().modules().remove(gone));
  EXPECT_FALSE(DestroyIcon(nullptr));
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(module)));
  EXPECT_EQ(liveCounts(), before);
}

// TearDown still stops the device afterwards, here with its program module already removed.
TEST_F(ResourceHandles, RemovingTheProgramModuleLeavesNoInstance) {
  ASSERT_TRUE(device::Device::get().modules().remove(module));
  EXPECT_EQ(GetModuleHandleW(nullptr), nullptr);
}

} // namespace
} // namespace res_test
