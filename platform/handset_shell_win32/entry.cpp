// The desktop's wide entry point hands over to the program's WinMain,
// which keeps the handset's name and arguments.
#include "platform/handset_shell_win32/handset_api.h"

extern "C" int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous,
                               LPWSTR commandLine, int showCommand) {
  return handsetWinMain(instance, previous, commandLine, showCommand);
}
