// The texts the execution-stopped handler writes: the cause of a processor
// exception from its exception bits, and the Output line of a hit of a
// log-and-continue action point.
#ifndef VYX_ENGINE_ROUTER_STOP_TEXTS_H
#define VYX_ENGINE_ROUTER_STOP_TEXTS_H

#include "framework.h"
#include "quillet.h"

// The string of the lowest set bit among bits 0 to 7, or string 61523 with
// the bits ("0x%X") when none of them is set.
CString ExceptionCauseText(unsigned long nBits);
// "0x" and the low 32 bits of the assembly line's address in 8 upper-case
// hexadecimal digits, " : " and the action text; the text alone without an
// assembly line.
CString HitLineText(const CDBE_AsmLine *pLine, const char *pszActionText);

#endif
