// The clock keys of the configuration: core and memory clock frequencies,
// whether the clock is emulated, the reports of frequencies that cannot be
// taken, and the scaling of a frequency for display.
#include <stdio.h>

#include "config_numbers.h"
#include "configuration.h"

namespace {

const uint32_t kDefaultCoreClock = 1000000;

// The keys of the core clock, the first that gives a frequency winning.
const SkivNumberKey *const core_clock_keys[] = {&SkivKey_Fclk, &SkivKey_CpuSpeed, &SkivKey_DefaultCpuSpeed};
const size_t kCoreClockKeyCount = sizeof core_clock_keys / sizeof core_clock_keys[0];

// The first of the keys that gives a frequency the key may hold, or null; a
// value that cannot be taken counts as not given.
const SkivNumberKey *first_frequency(ToolConf *config, const SkivNumberKey *const *keys, size_t count,
                                     uint32_t *clock) {
  for (size_t i = 0; i < count; ++i)
    if (Skiv_ReadNumber(config, keys[i], clock) == SkivNumberRead_Good) return keys[i];
  return nullptr;
}

// Without MCLK: the core clock, divided by MCCFG when the core has an MMU, a
// PU or tightly coupled memory.
uint32_t derived_memory_clock(ToolConf *config) {
  const uint32_t clock = Skiv_CoreClock(config);
  if (!config) return clock;
  uint32_t divider = 0;
  if (Skiv_ReadNumber(config, &SkivKey_Mccfg, &divider) != SkivNumberRead_Good) divider = 0;
  const bool divides = ToolConf_DLookupBool(config, "HASMMU", 0) || ToolConf_DLookupBool(config, "HASPU", 0) ||
                       ToolConf_DLookupBool(config, "HASTCRAM", 0);
  return divider && divides ? clock / divider : clock;
}

// Reports the key when its value cannot be taken; `source` is the key whose
// value is used in its place (null: the default `used`).
void report_frequency(const HostIF *host, ToolConf *config, const SkivNumberKey *key, const SkivNumberKey *source,
                      uint32_t used) {
  const SkivNumberRead read = Skiv_ReadNumber(config, key, nullptr);
  if (read == SkivNumberRead_Good || read == SkivNumberRead_Absent) return;
  char instead[160];
  if (source)
    snprintf(instead, sizeof instead, "%s=%.64s is used instead", source->name,
             ToolConf_Lookup(config, source->name));
  else
    Skiv_DefaultPhrase(key, used, instead, sizeof instead);
  Skiv_ReportRefusedNumber(host, key, ToolConf_Lookup(config, key->name), read, instead);
}

}  // namespace

uint32_t Skiv_CoreClock(ToolConf *config) {
  uint32_t clock = kDefaultCoreClock;
  if (!config || !first_frequency(config, core_clock_keys, kCoreClockKeyCount, &clock)) return kDefaultCoreClock;
  return clock;
}

uint32_t Skiv_MemoryClock(ToolConf *config) {
  uint32_t clock = 0;
  if (config && Skiv_ReadNumber(config, &SkivKey_Mclk, &clock) == SkivNumberRead_Good) return clock;
  return derived_memory_clock(config);
}

int Skiv_IsEmulatedClock(ToolConf *config) {
  if (!config) return 0;
  const char *clock = ToolConf_Lookup(config, "CLOCK");
  if (clock) return ToolConf_Cmp(clock, "EMULATED") != 0;
  return Skiv_ReadNumber(config, &SkivKey_CpuSpeed, nullptr) == SkivNumberRead_Good;
}

void Skiv_ReportClockValues(const HostIF *host, ToolConf *config) {
  if (!config) return;
  uint32_t core = kDefaultCoreClock;
  const SkivNumberKey *source = first_frequency(config, core_clock_keys, kCoreClockKeyCount, &core);
  for (const SkivNumberKey *key : core_clock_keys) report_frequency(host, config, key, source, core);
  report_frequency(host, config, &SkivKey_Mclk, nullptr, derived_memory_clock(config));
}

double Skiv_FormatFrequency(double value, const char **unit, int binary) {
  static const char *const decimal_units[] = {"", "k", "M", "G"};
  static const char *const binary_units[] = {"", "K", "M", "G"};
  const double divisor = binary ? 1024.0 : 1000.0;
  int divisions = 0;
  while (value >= divisor && divisions < 3) {
    value /= divisor;
    ++divisions;
  }
  if (unit) *unit = (binary ? binary_units : decimal_units)[divisions];
  return value;
}
