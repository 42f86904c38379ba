// The menu shown before every game: a panel with the item texts and a
// snake-shaped pointer at the selected one. Up and Down move the pointer,
// wrapping at both ends; Enter confirms.
#pragma once

#include "draw/canvas.h"
#include "platform/winapi.h"

#include <vector>

class DifficultyMenu {
public:
  DifficultyMenu() = default;
  ~DifficultyMenu();
  // Owns its two pictures: a copy would delete them twice.
  DifficultyMenu(const DifficultyMenu &) = delete;
  DifficultyMenu &operator=(const DifficultyMenu &) = delete;

  // Empties the menu, loads its pictures afresh and selects the first item.
  void reset(Canvas &canvas, HINSTANCE instance);
  // The text must outlive the menu; only the pointer is kept.
  void addItem(LPCWSTR text);
  void handleKey(UINT key);
  // Fills area black and draws the menu centred on it, into the back buffer.
  void draw(const RECT &area, Canvas &canvas) const;

  bool isChosen() const { return chosen; }
  int selection() const { return selected; }
  size_t itemCount() const { return items.size(); }

private:
  void freeImages();

  HBITMAP panelImage = nullptr;
  HBITMAP pointerImage = nullptr;
  std::vector<LPCWSTR> items;
  int selected = 0;
  bool chosen = false;
};
