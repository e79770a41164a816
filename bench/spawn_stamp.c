/* Starts a program for the peer benchmark: its arguments come from a file (separated by NUL
 * bytes), and the monotonic time just before the exec is written to another file. The start of
 * a run then leaves out the harness's own work of building a long command line, and a program
 * that takes 100,000 items as arguments pays only for what the kernel and it do with them. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: spawn_stamp STAMP-FILE ARGUMENTS-FILE\n", stderr);
    return 127;
  }
  FILE* f = fopen(argv[2], "rb");
  if (f == NULL || fseek(f, 0, SEEK_END) != 0) {
    return 127;
  }
  const long size = ftell(f);
  rewind(f);
  char* bytes = malloc((size_t)size + 1);
  if (bytes == NULL || fread(bytes, 1, (size_t)size, f) != (size_t)size) {
    return 127;
  }
  bytes[size] = '\0';
  fclose(f);
  long count = 0;
  for (long i = 0; i < size; ++i) {
    count += bytes[i] == '\0';
  }
  char** args = malloc(((size_t)count + 1) * sizeof *args);
  if (args == NULL || count == 0) {
    return 127;
  }
  long k = 0;
  for (char* p = bytes; p < bytes + size; p += strlen(p) + 1) {
    args[k++] = p;
  }
  args[k] = NULL;
  const int stamp = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (stamp < 0) {
    return 127;
  }
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char text[32];
  const int length =
      snprintf(text, sizeof text, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  if (write(stamp, text, (size_t)length) != length) {
    return 127;
  }
  close(stamp);
  execv(args[0], args);
  perror(args[0]);
  return 127;
}
