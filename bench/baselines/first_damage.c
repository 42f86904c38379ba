/* Times a windowed start from outside: spawns a program and prints the
   milliseconds from the spawn to the X server's damage of the program's
   window after which the window shows its first frame of its own.

     orvalis_first_damage COLOURS|=RRGGBB PROGRAM [ARG...]

   A frame of its own is, for a number: a window of at least that many
   distinct colours (the game's menu; a blank or cleared window has one or
   two); for =RRGGBB: a window all of that colour (the bare SDL program's
   one frame). The server reports each damage (the XDamage extension, raw
   rectangles); at each one the helper reads the window's pixels back
   (GetImage) and tests them. The time is the moment the damage's event was
   read; when the image shows the frame while another damage of the window
   already waits, the frame landed after the event read, and the moment
   the image came back is taken instead (late by at most one round trip to
   the server). With -v every damage is listed on stderr; with
   ORVALIS_FIRST_DAMAGE_DUMP naming a file, the last image read is written
   there (PPM). Exit status 0 when
   the frame was seen, 1 when not, 2 on a usage or X fault. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int x_fault;
static int ignore_fault(Display *d, XErrorEvent *e) {
  (void)d;
  (void)e;
  x_fault = 1;
  return 0;
}

/* Distinct colours of the image, counted up to `most`. */
static int colours(XImage *im, int most, unsigned long *first) {
  unsigned long seen[256];
  int n = 0;
  for (int y = 0; y < im->height; ++y)
    for (int x = 0; x < im->width; ++x) {
      unsigned long p = XGetPixel(im, x, y) & 0xFFFFFF;
      int k = 0;
      while (k < n && seen[k] != p)
        ++k;
      if (k == n) {
        if (n == most || n == 256)
          return n;
        seen[n++] = p;
      }
    }
  *first = n ? seen[0] : 0;
  return n;
}

/* Whether the window shows the frame asked for; 0 when it cannot be read
   (gone, or not yet viewable). */
static int shows(Display *d, Window w, int want_colours, long want_plain,
                 int verbose, double t) {
  XWindowAttributes a;
  x_fault = 0;
  if (!XGetWindowAttributes(d, w, &a) || x_fault || a.map_state != IsViewable)
    return 0;
  XImage *im = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height,
                         AllPlanes, ZPixmap);
  if (!im || x_fault)
    return 0;
  const char *dump = getenv("ORVALIS_FIRST_DAMAGE_DUMP");
  FILE *f = dump ? fopen(dump, "wb") : NULL;
  if (f) { /* The last image read, as a PPM: to see what was timed. */
    fprintf(f, "P6 %d %d 255\n", im->width, im->height);
    for (int y = 0; y < im->height; ++y)
      for (int x = 0; x < im->width; ++x) {
        unsigned long p = XGetPixel(im, x, y);
        fputc((int)(p >> 16) & 0xFF, f);
        fputc((int)(p >> 8) & 0xFF, f);
        fputc((int)p & 0xFF, f);
      }
    fclose(f);
  }
  unsigned long first = 0;
  int n = colours(im,
                  want_plain >= 0 ? 2
                  : verbose       ? 256
                                  : want_colours,
                  &first);
  XDestroyImage(im);
  if (verbose)
    fprintf(stderr, "%8.2f ms: %d colour(s)%s, first %06lx\n", t, n,
            n >= 256 ? " or more" : "", first);
  if (want_plain >= 0)
    return n == 1 && (long)first == want_plain;
  return n >= want_colours;
}

int main(int argc, char **argv) {
  int verbose = 0;
  while (argc > 1 && strcmp(argv[1], "-v") == 0) {
    ++verbose;
    ++argv;
    --argc;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: orvalis_first_damage [-v] COLOURS|=RRGGBB "
                    "PROGRAM [ARG...]\n");
    return 2;
  }
  long want_plain = -1;
  int want_colours = 0;
  if (argv[1][0] == '=')
    want_plain = strtol(argv[1] + 1, NULL, 16);
  else
    want_colours = atoi(argv[1]);
  Display *d = XOpenDisplay(NULL);
  int event_base = 0, error_base = 0;
  if (!d || !XDamageQueryExtension(d, &event_base, &error_base)) {
    fprintf(stderr, "orvalis_first_damage: no X server with XDamage\n");
    return 2;
  }
  XSetErrorHandler(ignore_fault);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  double t0 = now_ms();
  pid_t pid;
  if (posix_spawn(&pid, argv[2], NULL, NULL, argv + 2, environ) != 0) {
    fprintf(stderr, "orvalis_first_damage: cannot start %s\n", argv[2]);
    return 2;
  }
  Window w = None;
  double found = -1;
  int ended = 0;
  while (found < 0 && !ended) {
    while (!XPending(d)) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = 1;
        break;
      }
      struct timespec nap = {0, 200000};
      nanosleep(&nap, NULL);
    }
    if (ended)
      break;
    XEvent e;
    XNextEvent(d, &e);
    double t = now_ms() - t0;
    if (verbose > 1)
      fprintf(stderr, "%8.2f ms: event %d window %lx\n", t, e.type,
              e.xany.window);
    if (e.type == CreateNotify && w == None && e.xcreatewindow.parent == root) {
      w = e.xcreatewindow.window;
      XDamageCreate(d, w, XDamageReportRawRectangles);
      XSync(d, False);
      /* Drawn on already, before the damage was asked for. */
      if (shows(d, w, want_colours, want_plain, verbose, now_ms() - t0))
        found = now_ms() - t0;
    } else if (e.type == event_base + XDamageNotify &&
               ((XDamageNotifyEvent *)&e)->drawable == w) {
      if (shows(d, w, want_colours, want_plain, verbose, t)) {
        XEvent later;
        found = XCheckTypedWindowEvent(d, w, event_base + XDamageNotify, &later)
                    ? now_ms() - t0
                    : t;
      }
    }
  }
  /* The program is held only to be timed: a program that stays once its
     frame is shown (a bound far off, a pause) is ended here. */
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
  }
  XCloseDisplay(d);
  if (found < 0)
    return 1;
  printf("%.3f\n", found);
  return 0;
}
