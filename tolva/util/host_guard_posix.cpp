// Guarded calls on POSIX hosts, which have no structured exceptions: the
// call is made unguarded (a fault ends the program, as the sanitizers of the
// native build want it); the calling thread's id, sleeping and the
// process's processor time.
#include "host_services.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

extern "C" {

int host_call_guarded(void (*function)(void *), void *argument) {
  if (function) function(argument);
  return Host_CallReturned;
}

uint32_t thread_current_id(void) { return uint32_t(gettid()); }

void host_sleep(uint32_t ms) {
  struct timespec pause = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

double host_process_cpu_seconds(void) {
  struct timespec used;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0;
  return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

}  // extern "C"
