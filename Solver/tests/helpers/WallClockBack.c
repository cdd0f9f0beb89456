/* Loaded ahead of the C library into a program under test (LD_PRELOAD): each reading of the
 * wall clock (time, gettimeofday, clock_gettime of the real-time clocks) is an hour before the
 * one before it, as a clock set back by an hour between any two readings. The steady clocks
 * are left as they are. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <sys/time.h>
#include <time.h>

/* The C library's headers mark these pointers non-null, yet callers may pass null where the
 * kernel takes it (gettimeofday without tv): the shim checks them all the same. */
#pragma GCC diagnostic ignored "-Wnonnull-compare"

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);

static long readings = 0;

static long hours_back(void) { return 3600L * __atomic_fetch_add(&readings, 1, __ATOMIC_SEQ_CST); }

static int real_clock(clockid_t id, struct timespec* ts) {
  static clock_gettime_fn next = NULL;
  if (!next) next = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
  return next ? next(id, ts) : -1;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  const int result = real_clock(id, ts);
  if (result == 0 && ts && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) ts->tv_sec -= hours_back();
  return result;
}

int gettimeofday(struct timeval* restrict tv, void* restrict tz) {
  (void)tz;
  struct timespec ts;
  if (real_clock(CLOCK_REALTIME, &ts) != 0) return -1;
  if (tv) {
    tv->tv_sec = ts.tv_sec - hours_back();
    tv->tv_usec = ts.tv_nsec / 1000;
  }
  return 0;
}

time_t time(time_t* at) {
  struct timespec ts;
  if (real_clock(CLOCK_REALTIME, &ts) != 0) return (time_t)-1;
  const time_t now = ts.tv_sec - hours_back();
  if (at) *at = now;
  return now;
}
