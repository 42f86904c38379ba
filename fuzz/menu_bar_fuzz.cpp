// Menu-bar data through SHCreateMenuBar, then worked with keys and taps:
// the input is a resource image (after the events) whose first numbered
// RCDATA entry is the bar's definition, with the menu and strings it names.
#include "fuzz/fuzz_input.h"
#include "fuzz/res_builder.h"
#include "platform/res/res_file.h"

#include <vector>

namespace {

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  if (message == WM_DESTROY)
    PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  device::startup::start(fuzz::fuzzOptions());
  fuzz::Input in = fuzz::splitEvents(data, size);
  std::vector<uint8_t> image(in.rest, in.rest + in.restSize);
  HINSTANCE module =
      device::startup::addModule(image.data(), image.size(), false);
  const device::res::ResImage read =
      device::res::readResImage(image.data(), image.size());
  UINT barId = 0;
  for (const device::res::ResEntry &e : read.entries)
    if (!e.type.isName() && e.type.ordinal == 10 && !e.name.isName()) {
      barId = e.name.ordinal;
      break;
    }
  HWND owner = fuzz::plainWindow(L"FuzzBarOwner", ownerProc, module);
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner;
  info.nToolBarId = barId;
  info.hInstRes = module;
  SHCreateMenuBar(&info);
  fuzz::scheduleWithClose(in.events);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  device::startup::stop();
  return 0;
}
