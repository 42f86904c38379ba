// The resource calls in the relay log: arguments by type, results after
// the call, and none of the device's own calls made on the way.
#include "res_support.h"

#include "tests/data/test_resources.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace res_test {
namespace {

TEST(ResTrace, LogsEachCallOnce) {
  const std::string path = testing::TempDir() + "res_trace_test.trace";
  device::Options options;
  options.tracePath = path;
  device::startup::start(options);
  HINSTANCE m = device::startup::addModule(
      orvalis_program_resources, orvalis_program_resources_size, true);
  ASSERT_EQ(GetModuleHandleW(nullptr), m);
  HRSRC r = FindResourceW(m, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
  auto *data = static_cast<const unsigned char *>(LoadResource(m, r));
  char offset[32];
  std::snprintf(offset, sizeof offset, "0x%X",
                unsigned(data - orvalis_program_resources));
  SizeofResource(m, r);
  FindResourceW(m, L"scoreTable", L"CEUX");
  WCHAR text[4];
  LoadStringW(m, IDS_FIRST, text, 4);
  HANDLE bitmap = LoadImageW(m, MAKEINTRESOURCE(IDB_PICTURE8), IMAGE_BITMAP, 0,
                             0, LR_DEFAULTCOLOR);
  HICON icon = LoadIconW(m, MAKEINTRESOURCE(IDI_TEST));
  DestroyIcon(icon);
  DeleteObject(bitmap);
  device::startup::stop();

  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  std::vector<std::string> lines;
  for (std::string line; std::getline(all, line);)
    lines.push_back(std::regex_replace(line, std::regex("^[0-9]+ "), ""));
  // Handle numbers are slots; LoadResource shows the data's offset in the
  // image, which stays the same on every run.
  const std::vector<std::string> expected = {
      "GetModuleHandleW(null) = hinst:N",
      "FindResourceW(hinst:N, #400, #10) = hrsrc:N",
      "LoadResource(hinst:N, hrsrc:N) = " + std::string(offset),
      "SizeofResource(hinst:N, hrsrc:N) = 8",
      "FindResourceW(hinst:N, \"scoreTable\", \"CEUX\") = hrsrc:N",
      "LoadStringW(hinst:N, 1, \"Fir\", 4) = 3",
      "LoadImageW(hinst:N, #203, 0, 0, 0, 0x0) = hbm:N",
      "LoadIconW(hinst:N, #300) = hicon:N",
      "DestroyIcon(hicon:N) = 1",
      "DeleteObject(hbm:N) = 1",
  };
  std::vector<std::string> actual;
  for (const std::string &line : lines)
    actual.push_back(std::regex_replace(line, std::regex(":[0-9]+"), ":N"));
  EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace res_test
