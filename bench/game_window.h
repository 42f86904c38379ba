// The benchmarks' stage: the headless device with the program's pictures
// and a 240 x 268 game window with the game's Canvas attached.
#pragma once

#include "draw/canvas.h"
#include "platform/winapi.h"

class GameWindow {
public:
  static constexpr int WIDTH = 240;
  static constexpr int HEIGHT = 268;

  GameWindow();
  ~GameWindow();
  GameWindow(const GameWindow &) = delete;
  GameWindow &operator=(const GameWindow &) = delete;

  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  Canvas canvas;
};
