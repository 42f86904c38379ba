// A trace is the same in every run of the same input, so that a replay can
// be compared with the run it replays line for line: it prints no address
// of the process's memory, which differs from run to run.
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TraceReplayTest, AMessageThatCarriesAnAddressPrintsNoAddress) {
  std::string path = ::testing::TempDir() + "trace_replay_test.txt";
  device::Options options;
  options.tracePath = path;
  device::startup::start(options);
  // The window's procedure is the default one, so the program's own call
  // of it with WM_CREATE (and its CREATESTRUCT) is traced.
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"TracedCreate";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, L"TracedCreate", L"", WS_VISIBLE, 0, 26, 100, 100,
                           nullptr, nullptr, nullptr, nullptr);
  CREATESTRUCTW cs = {};
  DefWindowProcW(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  const WCHAR text[] = L"Title";
  DefWindowProcW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  DefWindowProcW(w, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(text));
  DefWindowProcW(w, WM_SETTINGCHANGE, 0, 0);
  DestroyWindow(w);
  device::startup::stop();
  std::string trace = readAll(path);
  std::remove(path.c_str());
  for (uintptr_t a :
       {reinterpret_cast<uintptr_t>(&cs), reinterpret_cast<uintptr_t>(text)})
    EXPECT_EQ(trace.find(std::to_string(a)), std::string::npos) << trace;
  for (const char *call :
       {", WM_CREATE, 0, &CREATESTRUCTW) = ", ", WM_SETTEXT, 0, \"Title\") = ",
        ", WM_SETTINGCHANGE, 0, \"Title\") = ", ", WM_SETTINGCHANGE, 0, 0) = "})
    EXPECT_NE(trace.find(call), std::string::npos) << call << "\n" << trace;
}

} // namespace
