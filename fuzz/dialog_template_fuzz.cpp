// Dialog templates through DialogBoxIndirectParamW: the template is a
// dialog resource of a module made for it (so its bound is the resource's
// own), run modally over a window with keys and taps until they are done,
// as the About box runs.
#include "fuzz/fuzz_input.h"
#include "fuzz/res_builder.h"

#include <vector>

namespace {

// Ends on any command, as the game's About box does on its "ok".
INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG)
    return TRUE;
  if (message == WM_COMMAND) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  device::startup::start(fuzz::fuzzOptions());
  fuzz::Input in = fuzz::splitEvents(data, size);
  std::vector<uint8_t> image =
      fuzz::resImage({{fuzz::RT_DIALOG_TYPE, 100, in.rest, in.restSize}});
  HINSTANCE module =
      device::startup::addModule(image.data(), image.size(), false);
  HWND owner = fuzz::makeOwner(module);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCE(100), RT_DIALOG);
  auto dialogTemplate =
      static_cast<LPCDLGTEMPLATEW>(LoadResource(module, found));
  fuzz::scheduleWithClose(in.events);
  DialogBoxIndirectParamW(module, dialogTemplate, owner, dialogProc, 0);
  device::startup::stop();
  return 0;
}
