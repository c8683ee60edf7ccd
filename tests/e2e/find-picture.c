/* Where a tray picture is on the screen, pixel for pixel: prints "X Y" for
 * each place in SCREEN (raw RGB, WIDTH x HEIGHT) where the picture (ARGB in
 * network order, as StatusNotifierItem's IconPixmap sends it, SIZE x SIZE
 * decimal bytes) grown by FACTOR without smoothing shows with every opaque
 * pixel in its colour; exits 1 when it is nowhere, saying how close the best
 * place came. A picture scaled with smoothing, or by a fraction, is found
 * nowhere: its edges take mixed colours. */
#include <stdio.h>
#include <stdlib.h>

static int near(int a, int b) { return abs(a - b) <= 2; }

int main(int argc, char **argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: find-picture SCREEN.rgb WIDTH HEIGHT PICTURE.txt SIZE FACTOR\n");
    return 2;
  }
  const int width = atoi(argv[2]), height = atoi(argv[3]), size = atoi(argv[5]), factor = atoi(argv[6]);
  const int side = size * factor;
  unsigned char *screen = malloc((size_t)width * height * 3);
  unsigned char *picture = malloc((size_t)size * size * 4);
  FILE *in = fopen(argv[1], "rb");
  if (!screen || !picture || !in || fread(screen, 3, (size_t)width * height, in) != (size_t)width * height) return 2;
  fclose(in);
  in = fopen(argv[4], "r");
  if (!in) return 2;
  for (int i = 0; i < size * size * 4; ++i) {
    int byte;
    if (fscanf(in, "%d", &byte) != 1) return 2;
    picture[i] = (unsigned char)byte;
  }
  fclose(in);
  int opaque = 0;
  for (int i = 0; i < size * size; ++i) opaque += picture[i * 4] == 255;
  if (opaque == 0) return 2;
  int found = 0, best = opaque * factor * factor + 1;
  for (int top = 0; top + side <= height; ++top)
    for (int left = 0; left + side <= width; ++left) {
      int wrong = 0;
      for (int y = 0; y < side && wrong < best; ++y)
        for (int x = 0; x < side; ++x) {
          const unsigned char *p = picture + ((y / factor) * size + x / factor) * 4;
          if (p[0] != 255) continue;
          const unsigned char *s = screen + ((size_t)(top + y) * width + left + x) * 3;
          if (!near(p[1], s[0]) || !near(p[2], s[1]) || !near(p[3], s[2])) ++wrong;
        }
      if (wrong < best) best = wrong;
      if (wrong == 0) {
        printf("%d %d\n", left, top);
        ++found;
      }
    }
  if (!found) fprintf(stderr, "nowhere; the closest place has %d of %d opaque pixels wrong\n", best, opaque * factor * factor);
  return found ? 0 : 1;
}
