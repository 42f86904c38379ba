// The benchmarks' stage: the headless device with the program's pictures
// and the game's window with the game's Canvas attached. On the handset's
// own 240 x 320 screen the window is 240 x 268; on another screen it is
// the screen less the two bars, as the game's window is.
#pragma once

#include "draw/canvas.h"
#include "platform/winapi.h"

class GameWindow {
public:
  static constexpr int WIDTH = 240;
  static constexpr int HEIGHT = 268;

  explicit GameWindow(int screenWidth = 240, int screenHeight = 320);
  ~GameWindow();
  GameWindow(const GameWindow &) = delete;
  GameWindow &operator=(const GameWindow &) = delete;

  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  Canvas canvas;
};
