/* The baseline of a long script's memory: a C program that reads the file
   given into memory whole, touching every byte, and ends. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  FILE *f = argc > 1 ? fopen(argv[1], "rb") : NULL;
  if (!f || fseek(f, 0, SEEK_END) != 0)
    return 1;
  long size = ftell(f);
  char *text = size > 0 ? malloc((size_t)size) : NULL;
  if (!text || fseek(f, 0, SEEK_SET) != 0 ||
      fread(text, 1, (size_t)size, f) != (size_t)size)
    return 1;
  long lines = 0;
  for (long i = 0; i < size; ++i)
    lines += text[i] == '\n';
  fclose(f);
  free(text);
  return lines > 0 ? 0 : 1;
}
