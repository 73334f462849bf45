// The host floating-point unit on POSIX hosts: <fenv.h>.  The unit there has
// no precision control of its own (each format is computed in itself).
#include "kyn_host_fpu.h"

#include <fenv.h>
#include <string.h>

// Wraps <fenv.h> for one conversion, from a 32-bit integer to a double under a chosen rounding
// mode. Kyn_HostIntegerToDouble saves the mode, sets its own, clears the status, converts, reads
// the flags and puts the mode back.
KynHostControl Kyn_HostSave(void) { return KynHostControl{unsigned(fegetround())}; }

void Kyn_HostRestore(KynHostControl saved) { fesetround(int(saved.word)); }

void Kyn_HostSetPrecision(unsigned) {}

void Kyn_HostSetRounding(unsigned mode) {
  static const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  if (mode < 4) fesetround(kModes[mode]);
}

void Kyn_HostClearStatus(void) { feclearexcept(FE_ALL_EXCEPT); }

uint32_t Kyn_HostStatusFlags(void) {
  uint32_t flags = 0;
  if (fetestexcept(FE_INVALID)) flags |= 1;
  if (fetestexcept(FE_DIVBYZERO)) flags |= 2;
  if (fetestexcept(FE_OVERFLOW)) flags |= 4;
  if (fetestexcept(FE_UNDERFLOW)) flags |= 8;
  if (fetestexcept(FE_INEXACT)) flags |= 16;
  return flags;
}

uint32_t Kyn_HostIntegerToDouble(uint32_t value, int is_signed, unsigned rounding_mode, uint32_t *high,
                                 uint32_t *low) {
  KynHostControl saved = Kyn_HostSave();
  Kyn_HostSetRounding(rounding_mode);
  Kyn_HostClearStatus();
  // Volatile keeps the compiler from folding the conversion or moving it outside the calls that
  // clear and read the status.
  volatile uint32_t input = value;
  volatile double converted = is_signed ? double(int32_t(input)) : double(uint32_t(input));
  uint32_t flags = Kyn_HostStatusFlags();
  Kyn_HostRestore(saved);
  double result = converted;
  uint64_t bits;
  // 0xFFFFFFFF taken as signed is -1.0, giving high 0xBFF00000 and low 0.
  memcpy(&bits, &result, sizeof bits);
  *high = uint32_t(bits >> 32);
  *low = uint32_t(bits);
  return flags;
}
