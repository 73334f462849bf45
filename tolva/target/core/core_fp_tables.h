// The floating-point register tables of the Qor core's Kyn and Ostra
// vectors, chosen by view text, and the formats their registers print with.
#ifndef TOLVA_CORE_FP_TABLES_H
#define TOLVA_CORE_FP_TABLES_H

#include "regfmt.h"

// Kyn formats: doubles, singles, fpsid, fpscr, fpexc.
extern const Dbg_RegFormatItem kyn_double_format[];
extern const Dbg_RegFormatItem kyn_single_format[];
extern const Dbg_RegFormatItem kyn_fpsid_format[];
extern const Dbg_RegFormatItem kyn_fpscr_format[];
extern const Dbg_RegFormatItem kyn_fpexc_format[];
// Ostra formats: the extended value, the tagged image, fpsr.
extern const Dbg_RegFormatItem ostra_value_format[];
extern const Dbg_RegFormatItem ostra_tagged_format[];
extern const Dbg_RegFormatItem ostra_fpsr_format[];

// Register names.
extern const char *const kyn_double_names[16];
extern const char *const kyn_single_names[32];
extern const char *const ostra_register_names[8];

// The table of a view: an optional "/gui" (the panel tables; any case), then
// nothing, "/raw" or "/full" (the full forms; any case).  0, or 4201 for any
// other text.  Ostra has no panel tables and passes "/gui" over.
int qor_kyn_registers_for_view(const char *view, const RegisterDescriptor **table, int *count);
int qor_ostra_registers_for_view(const char *view, const RegisterDescriptor **table, int *count);

#endif
