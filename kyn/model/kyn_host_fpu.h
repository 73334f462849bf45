// The host floating-point unit, which the model uses for one thing only: the
// conversion of a 32-bit integer to a double (FSITOD, FUITOD).  The unit's
// precision and rounding are set for that conversion alone and restored
// after it, so the rest of the process keeps its own arithmetic.
#ifndef KYN_MODEL_KYN_HOST_FPU_H
#define KYN_MODEL_KYN_HOST_FPU_H

#include <stdint.h>

// The saved control state of the host unit.
struct KynHostControl {
  unsigned word;
};

KynHostControl Kyn_HostSave(void);
void Kyn_HostRestore(KynHostControl saved);
// p = 0: 24-bit precision, p = 1: 53-bit; other values change nothing.  Only
// a unit that has a precision control (the 32-bit x86 one) is changed.
void Kyn_HostSetPrecision(unsigned p);
// 0 to nearest, 1 towards plus infinity, 2 towards minus infinity, 3 towards
// zero; other values change nothing.
void Kyn_HostSetRounding(unsigned mode);
void Kyn_HostClearStatus(void);
// The unit's accumulated status as cumulative-flag bits: invalid 1, divide by
// zero 2, overflow 4, underflow 8, inexact 16.
uint32_t Kyn_HostStatusFlags(void);

// The integer (zero- or sign-extended) as an IEEE double computed by the host
// unit in 53-bit precision under the given rounding mode, the unit's control
// restored afterwards; the status flags the conversion raised are returned.
uint32_t Kyn_HostIntegerToDouble(uint32_t value, int is_signed, unsigned rounding_mode, uint32_t *high,
                                 uint32_t *low);

#endif
