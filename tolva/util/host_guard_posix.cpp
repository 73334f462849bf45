// Guarded calls on POSIX hosts, which have no structured exceptions: the
// call is made unguarded (a fault ends the program, as the sanitizers of the
// native build want it); and the calling thread's id and sleeping.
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

}  // extern "C"
