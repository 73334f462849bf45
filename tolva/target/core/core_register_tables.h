// The register tables of the Qor core: the plain and the procedure-call-
// standard tables of the current mode, the banked rows of another mode, and
// the formats they print with.
#ifndef TOLVA_CORE_REGISTER_TABLES_H
#define TOLVA_CORE_REGISTER_TABLES_H

#include "regfmt.h"

enum { QorTableRows = 18, QorBankedRows = 8 };

// "%", flags "nzcvq", "ift", "_" and the mode name.
extern const Dbg_RegFormatItem kQorStatusFormat[];
// "0x%08lx" of the whole word.
extern const Dbg_RegFormatItem kQorWordFormat[];

// r0-r14, "pc ", cpsr, spsr.
extern const RegisterDescriptor kQorPlainRegisters[QorTableRows];
// a1-a4, v1-v5, v6/sb, v7/sl, fp, ip, sp, lr, pc, cpsr, spsr.
extern const RegisterDescriptor kQorPcsRegisters[QorTableRows];
// r8-r14, spsr.
extern const RegisterDescriptor kQorBankedRegisters[QorBankedRows];

#endif
