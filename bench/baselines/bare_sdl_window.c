/* The baseline of a windowed start: a bare SDL2 program that opens a window
   of the size given (the device window's), shows one frame and ends, or
   keeps it shown for the milliseconds given third (so that it can be read
   back from outside). It uses X's own window pixels, as the device does. */
#include <SDL.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  int width = argc > 2 ? atoi(argv[1]) : 496;
  int height = argc > 2 ? atoi(argv[2]) : 656;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return 1;
  SDL_Window *w =
      SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  SDL_Surface *s = w ? SDL_GetWindowSurface(w) : NULL;
  if (!s)
    return 1;
  SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0x1C, 0x1C, 0x1C));
  SDL_UpdateWindowSurface(w);
  if (argc > 3)
    SDL_Delay((Uint32)atoi(argv[3]));
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
