/* The real clock of the desktop window's frames: preloaded into a program
   (LD_PRELOAD) with ORVALIS_PRESENT_CLOCK naming a file, it notes the
   monotonic time at which each SDL_UpdateWindowSurfaceRects begins, the
   call by which the window puts a changed frame on the desktop, and writes one line of
   nanoseconds per frame when the program ends. The times are kept in
   memory meanwhile, so that noting them costs the program no system call. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { MOST_FRAMES = 1 << 16 };
static long long noted[MOST_FRAMES];
static int count;

typedef int (*UpdateRects)(SDL_Window *, const SDL_Rect *, int);

int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects,
                                 int numrects) {
  static UpdateRects next;
  if (!next) {
    /* The device loads SDL with its window module, not into the global
       scope: asked by name, it is the one already loaded. */
    void *sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    next = (UpdateRects)dlsym(sdl ? sdl : RTLD_NEXT,
                              "SDL_UpdateWindowSurfaceRects");
    if (!next)
      abort();
  }
  /* When the frame leaves: the server's own time to take it (the call
     waits for its reply) is the server's. */
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  if (count < MOST_FRAMES)
    noted[count++] = (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
  return next(window, rects, numrects);
}

__attribute__((destructor)) static void writeTimes(void) {
  const char *path = getenv("ORVALIS_PRESENT_CLOCK");
  FILE *f = path ? fopen(path, "w") : NULL;
  if (!f)
    return;
  for (int i = 0; i < count; ++i)
    fprintf(f, "%lld\n", noted[i]);
  fclose(f);
}
