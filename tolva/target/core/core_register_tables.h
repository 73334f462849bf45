// The register tables of the Qor core: the plain and the procedure-call-
// standard tables of the current mode, the banked rows of another mode, and
// the formats they print with.
#ifndef TOLVA_CORE_REGISTER_TABLES_H
#define TOLVA_CORE_REGISTER_TABLES_H

#include "regfmt.h"

enum { QorTableRows = 18, QorBankedRows = 8 };

// "%", flags "nzcvq", "ift", "_" and the mode name.
extern const Dbg_RegFormatItem qor_status_format[];
// "0x%08lx" of the whole word.
extern const Dbg_RegFormatItem qor_word_format[];

// r0-r14, "pc ", cpsr, spsr.
extern const RegisterDescriptor qor_plain_registers[QorTableRows];
// a1-a4, v1-v5, v6/sb, v7/sl, fp, ip, sp, lr, pc, cpsr, spsr.
extern const RegisterDescriptor qor_pcs_registers[QorTableRows];
// r8-r14, spsr.
extern const RegisterDescriptor qor_banked_registers[QorBankedRows];

#endif
