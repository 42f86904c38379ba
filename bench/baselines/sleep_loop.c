/* The baseline of waiting: a loop that sleeps 1 ms at a time, for the
   number of seconds given (10 by default). */
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv) {
  double seconds = argc > 1 ? atof(argv[1]) : 10.0;
  struct timespec start, now, rest = {0, 1000000};
  clock_gettime(CLOCK_MONOTONIC, &start);
  do {
    nanosleep(&rest, NULL);
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while ((now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9 <
           seconds);
  return 0;
}
