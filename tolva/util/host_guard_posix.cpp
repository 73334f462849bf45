// Guarded calls on POSIX hosts, which have no structured exceptions: the
// call is made unguarded (a fault ends the program, as the sanitizers of the
// native build want it); the calling thread's id, sleeping, and the
// process's processor time and memory figures.
#include "host_services.h"

#include <errno.h>
#include <stdio.h>
#include <sys/resource.h>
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

void host_process_memory(uint64_t *page_faults, uint64_t *resident_bytes) {
  struct rusage usage;
  bool known = getrusage(RUSAGE_SELF, &usage) == 0;
  if (page_faults) *page_faults = known ? uint64_t(usage.ru_minflt) + uint64_t(usage.ru_majflt) : 0;
  if (!resident_bytes) return;
  // The second figure of /proc/self/statm: resident pages.
  *resident_bytes = 0;
  FILE *statm = fopen("/proc/self/statm", "r");
  if (!statm) return;
  unsigned long long size = 0, resident = 0;
  long page = sysconf(_SC_PAGESIZE);
  if (fscanf(statm, "%llu %llu", &size, &resident) == 2 && page > 0) *resident_bytes = resident * uint64_t(page);
  fclose(statm);
}

}  // extern "C"
