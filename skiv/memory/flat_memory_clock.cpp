// Time of the flat memory: the memory clock read as microseconds, the length of one
// memory cycle, and the host's processor time when there is no memory clock.
#include <time.h>

#include "flat_memory.h"

namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr uint64_t kTenthsOfNanosecondPerSecond = 10000000000ull;

uint64_t external_cycles(const FlatMemoryModel *memory) {
  return memory->ExternalBus != NULL ? CoreBus_Cycles(memory->ExternalBus) : 0;
}

}  // namespace

uint64_t Skiv_HostClockMicros(void) {
  const clock_t ticks = clock();
  if (ticks == (clock_t)-1) return 0;
  return (uint64_t)ticks * kMicrosPerSecond / CLOCKS_PER_SEC;
}

uint64_t Skiv_MemoryCyclesToMicros(const FlatMemoryModel *memory, uint64_t cycles) {
  const uint64_t clock_hz = memory->MemoryClock;
  if (clock_hz == 0) return 0;
  // Whole seconds and the remainder apart, so that no product overflows and no
  // rounding of a fractional cycle time creeps in.
  const uint64_t seconds = cycles / clock_hz;
  const uint64_t rest = cycles % clock_hz;
  uint64_t rest_micros;
  if (rest <= UINT64_MAX / kMicrosPerSecond)
    rest_micros = rest * kMicrosPerSecond / clock_hz;
  else
    rest_micros = (uint64_t)((double)rest * (double)kMicrosPerSecond / (double)clock_hz);
  return seconds * kMicrosPerSecond + rest_micros;
}

uint64_t FlatMem_ReadClock(void *state) {
  const FlatMemoryModel *memory = static_cast<const FlatMemoryModel *>(state);
  if (memory->MemoryClock == 0 || memory->UseHostClock != 0) return Skiv_HostClockMicros();
  return Skiv_MemoryCyclesToMicros(memory, external_cycles(memory));
}

uint64_t FlatMem_CycleTime(void *state) {
  const FlatMemoryModel *memory = static_cast<const FlatMemoryModel *>(state);
  if (memory->MemoryClock == 0) return 0;
  return kTenthsOfNanosecondPerSecond / memory->MemoryClock;
}

MemStats *FlatMem_Statistics(void *state) {
  FlatMemoryModel *memory = static_cast<FlatMemoryModel *>(state);
  MemStats *stats = &memory->MemStats;
  stats->total = external_cycles(memory);
  stats->i_cycles = stats->total - (stats->n_cycles + stats->s_cycles + stats->c_cycles);
  return stats;
}
