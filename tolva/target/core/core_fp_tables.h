// The floating-point register tables of the Qor core's Kyn and Ostra
// vectors, chosen by view text, and the formats their registers print with.
#ifndef TOLVA_CORE_FP_TABLES_H
#define TOLVA_CORE_FP_TABLES_H

#include "regfmt.h"

// Kyn formats: doubles, singles, fpsid, fpscr, fpexc.
extern const Dbg_RegFormatItem kKynDoubleFormat[];
extern const Dbg_RegFormatItem kKynSingleFormat[];
extern const Dbg_RegFormatItem kKynFpsidFormat[];
extern const Dbg_RegFormatItem kKynFpscrFormat[];
extern const Dbg_RegFormatItem kKynFpexcFormat[];
// Ostra formats: the extended value, the tagged image, fpsr.
extern const Dbg_RegFormatItem kOstraValueFormat[];
extern const Dbg_RegFormatItem kOstraTaggedFormat[];
extern const Dbg_RegFormatItem kOstraFpsrFormat[];

// Register names.
extern const char *const kKynDoubleNames[16];
extern const char *const kKynSingleNames[32];
extern const char *const kOstraRegisterNames[8];

// The table of a view: an optional "/gui" (the panel tables; any case), then
// nothing, "/raw" or "/full" (the full forms; any case).  0, or 4201 for any
// other text.  Ostra has no panel tables and passes "/gui" over.
int qor_kyn_registers_for_view(const char *view, const RegisterDescriptor **table, int *count);
int qor_ostra_registers_for_view(const char *view, const RegisterDescriptor **table, int *count);

#endif
