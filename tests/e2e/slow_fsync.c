// A slow disk for the kill test: preloaded into the game, every fsync and fdatasync first waits
// TUMBIX_TEST_FSYNC_DELAY_MS milliseconds, so kills land inside saves far more often.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void Wait(void) {
  const char* text = getenv("TUMBIX_TEST_FSYNC_DELAY_MS");
  long ms = text != NULL ? atol(text) : 0;
  if (ms <= 0) return;
  struct timespec delay = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&delay, NULL);
}

int fsync(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  Wait();
  return real(fd);
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  Wait();
  return real(fd);
}
