// The host floating-point unit on Windows: the C runtime's control word and
// status functions.
#include "kyn_host_fpu.h"

#include <float.h>
#include <string.h>

KynHostControl Kyn_HostSave(void) { return KynHostControl{_controlfp(0, 0)}; }

void Kyn_HostRestore(KynHostControl saved) {
#if defined(__i386__)
  _controlfp(saved.word, _MCW_RC | _MCW_PC);
#else
  _controlfp(saved.word, _MCW_RC);
#endif
}

void Kyn_HostSetPrecision(unsigned p) {
#if defined(__i386__)
  if (p == 0) _controlfp(_PC_24, _MCW_PC);
  if (p == 1) _controlfp(_PC_53, _MCW_PC);
#else
  (void)p;  // the unit computes each precision in its own format
#endif
}

void Kyn_HostSetRounding(unsigned mode) {
  static const unsigned kModes[4] = {_RC_NEAR, _RC_UP, _RC_DOWN, _RC_CHOP};
  if (mode < 4) _controlfp(kModes[mode], _MCW_RC);
}

void Kyn_HostClearStatus(void) { _clearfp(); }

uint32_t Kyn_HostStatusFlags(void) {
  // The status word's exception bits lie where the control word's masks do.
  unsigned status = _statusfp();
  uint32_t flags = 0;
  if (status & _EM_INVALID) flags |= 1;
  if (status & _EM_ZERODIVIDE) flags |= 2;
  if (status & _EM_OVERFLOW) flags |= 4;
  if (status & _EM_UNDERFLOW) flags |= 8;
  if (status & _EM_INEXACT) flags |= 16;
  return flags;
}

uint32_t Kyn_HostIntegerToDouble(uint32_t value, int is_signed, unsigned rounding_mode, uint32_t *high,
                                 uint32_t *low) {
  KynHostControl saved = Kyn_HostSave();
  Kyn_HostSetPrecision(1);
  Kyn_HostSetRounding(rounding_mode);
  Kyn_HostClearStatus();
  volatile uint32_t input = value;
  volatile double converted = is_signed ? double(int32_t(input)) : double(uint32_t(input));
  uint32_t flags = Kyn_HostStatusFlags();
  Kyn_HostRestore(saved);
  double result = converted;
  uint64_t bits;
  memcpy(&bits, &result, sizeof bits);
  *high = uint32_t(bits >> 32);
  *low = uint32_t(bits);
  return flags;
}
