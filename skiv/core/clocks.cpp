// The clock keys of the configuration: core and memory clock frequencies,
// whether the clock is emulated, and the scaling of a frequency for display.
#include "core/configuration.h"

namespace {

// Works out the clock rates from configuration keys, taking the first key in a fixed order that
// gives a non-zero frequency. The memory clock falls back on the core clock, and the core clock on
// this constant, so a null configuration still gives a usable rate.
const uint32_t DefaultCoreClock = 1000000;

// The first non-zero frequency of the keys, read with decimal suffixes.
uint32_t first_frequency(ToolConf *config, const char *const *keys) {
  for (; *keys; ++keys) {
    uint32_t value = ToolConf_Power(ToolConf_Lookup(config, *keys), 0);
    if (value) return value;
  }
  return 0;
}

} // namespace

uint32_t Skiv_CoreClock(ToolConf *config) {
  static const char *const keys[] = {"FCLK", "CPUSPEED", "DEFAULT_CPUSPEED", nullptr};
  uint32_t clock = config ? first_frequency(config, keys) : 0;
  return clock ? clock : DefaultCoreClock;
}

uint32_t Skiv_MemoryClock(ToolConf *config) {
  static const char *const keys[] = {"MCLK", nullptr};
  uint32_t clock = config ? first_frequency(config, keys) : 0;
  if (clock) return clock;
  clock = Skiv_CoreClock(config);
  if (!config) return clock;
  // The divider counts only when one of the three HAS keys is true. A 100 MHz core with MCCFG 3
  // then gives 33333333 Hz, the fraction dropped; a divider of 0 leaves the core clock undivided.
  const unsigned long divider = ToolConf_DLookupUInt(config, "MCCFG", 0);
  const bool divides = ToolConf_DLookupBool(config, "HASMMU", 0) || ToolConf_DLookupBool(config, "HASPU", 0) ||
                       ToolConf_DLookupBool(config, "HASTCRAM", 0);
  return divider && divides ? uint32_t(clock / divider) : clock;
}

int Skiv_IsEmulatedClock(ToolConf *config) {
  if (!config) return 0;
  const char *clock = ToolConf_Lookup(config, "CLOCK");
  // A CLOCK key decides alone, without a look at CPUSPEED. Non-zero from ToolConf_Cmp means
  // emulated here, the reverse of a strcmp test.
  if (clock) return ToolConf_Cmp(clock, "EMULATED") != 0;
  return ToolConf_Power(ToolConf_Lookup(config, "CPUSPEED"), 0) != 0;
}

double Skiv_FormatFrequency(double value, const char **unit, int binary) {
  static const char *const decimal_units[] = {"", "k", "M", "G"};
  static const char *const binary_units[] = {"", "K", "M", "G"};
  const double divisor = binary ? 1024.0 : 1000.0;
  int divisions = 0;
  // 25000000 becomes 25 with "M" after two divisions. The limit of three keeps the index inside
  // the unit tables, so larger values stay in G.
  while (value >= divisor && divisions < 3) {
    value /= divisor;
    ++divisions;
  }
  if (unit) *unit = (binary ? binary_units : decimal_units)[divisions];
  return value;
}
