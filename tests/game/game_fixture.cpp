/*
 * Puts a fresh device under each test, makes windows and bitmaps on it, and reads back the call
 * trace it writes. The trace readers are layered: traceLines reads the file, traceCalls cuts the
 * time stamps, and traceCallsOf filters by function name. Temporary files share one directory per
 * process, removed by a global test environment; tempPath builds that directory's name itself, so
 * the two spellings must stay equal. startDevice must run before makeWindow, which registers
 * classes under the module handle stored there.
 */
#include "tests/game/game_fixture.h"
#include "tests/support/update_mode.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace gametest {

namespace {

constexpr LPCWSTR TEST_WINDOW_CLASS = L"GameTestWindow";

std::filesystem::path tempDirectory() {
  return std::filesystem::temp_directory_path() /
         ("orvalis_game_tests_" + std::to_string(getpid()));
}

// Removes this run's temporary files when every test is done.
class TempCleanup : public ::testing::Environment {
public:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(tempDirectory(), ignored);
  }
};
// googletest takes ownership of the environment, so nothing here deletes it.
const ::testing::Environment *const cleanup =
    ::testing::AddGlobalTestEnvironment(new TempCleanup);

} // namespace

void DeviceTest::startDevice(const device::Options &options) {
  device::startup::start(options);
  instance = device::startup::addModule(orvalis_program_resources,
                                        orvalis_program_resources_size, true);
}

HWND DeviceTest::makeWindow(int x, int y, int width, int height,
                            WNDPROC procedure) {
  // One class per procedure: the name carries the procedure's address.
  WNDPROC proc = procedure ? procedure : DefWindowProcW;
  std::wstring name = TEST_WINDOW_CLASS;
  // Registering an existing name keeps the first procedure, so windows with different procedures
  // need different names.
  name += std::to_wstring(reinterpret_cast<uintptr_t>(proc));
  WNDCLASSW wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = name.c_str();
  RegisterClassW(&wc); // fails harmlessly when already registered
  return CreateWindowExW(0, name.c_str(), L"test", WS_POPUP | WS_VISIBLE, x, y,
                         width, height, nullptr, nullptr, instance, nullptr);
}

HBITMAP makeSolidBitmap(int width, int height, COLORREF colour) {
  HDC screen = GetDC(nullptr);
  // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with it
  // would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  paint(dc, RECT{0, 0, width, height}, colour);
  // Deselected before returning, since a bitmap can be selected into only one DC at a time. The
  // caller owns it.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

void paint(HDC dc, RECT rectangle, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rectangle, brush);
  DeleteObject(brush);
}

std::vector<std::string> traceLines(const std::string &path) {
  // The trace is a stdio stream of the device, written but maybe not yet
  // flushed.
  std::fflush(nullptr);
  std::vector<std::string> lines;
  // A file that cannot be opened yields an empty list, not an error.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> traceCalls(const std::string &path) {
  std::vector<std::string> calls;
  for (const std::string &line : traceLines(path)) {
    const size_t space = line.find(' ');
    // "30 Sleep(30) = 0" becomes "Sleep(30) = 0"; a line without a space is kept whole.
    calls.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  return calls;
}

std::vector<std::string> traceCallsOf(const std::string &path,
                                      const std::vector<std::string> &names) {
  std::vector<std::string> kept;
  for (const std::string &call : traceCalls(path)) {
    for (const std::string &name : names) {
      // The added parenthesis forces a whole-name match: "GetDC" does not take "GetDCEx(".
      if (call.compare(0, name.size() + 1, name + "(") == 0) {
        kept.push_back(call);
        break;
      }
    }
  }
  return kept;
}

std::string tempPath(const std::string &name) {
  // Null outside a running test, so call this only from within one.
  const ::testing::TestInfo *test =
      ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("orvalis_game_tests_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string file =
      std::string(test->test_suite_name()) + "_" + test->name() + "_" + name;
  // Parameterised tests have slashes in their names, as in "Menu/GameDifficultyTest", which would
  // otherwise point into directories that were not created.
  for (char &c : file) {
    if (c == '/') {
      c = '_';
    }
  }
  return (dir / file).string();
}

std::string screenshotPath(const std::string &name) {
  if (testsupport::updatingScreenshots()) {
    const std::filesystem::path dir =
        std::filesystem::path(ORVALIS_TEST_DATA) / ".." / "game" / "reference";
    std::filesystem::create_directories(dir);
    return (dir / name).lexically_normal().string();
  }
  return tempPath(name);
}

} // namespace gametest
