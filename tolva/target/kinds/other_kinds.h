// The module kinds other than the Qor core: the trace-buffer module
// (XSTRACE), the trace macrocell (Prizm), the Fiddock DSP coprocessor and the
// kind of every module whose type name the table does not know.
#ifndef TOLVA_OTHER_KINDS_H
#define TOLVA_OTHER_KINDS_H

#include <stddef.h>
#include <stdint.h>

#include "target_records.h"

// The set-ups, each the module-kind table's procedure for its device type.
int modkind_xstrace_setup(DbgProcessorState *state);
int modkind_prizm_setup(DbgProcessorState *state);
int modkind_fiddock_setup(DbgProcessorState *state);
int modkind_generic_setup(DbgProcessorState *state);

// Slot 0 of the trace kinds, and of nothing else that decodes instructions:
// the bytes as hexadecimal in host order, one byte (form 1), one halfword
// (form 2) or one word.
int trace_disassemble(DbgProcessorState *state, uint32_t address, int form, const uint8_t *code, size_t code_size,
                      uint32_t *length, char *text, size_t text_size, DbgDisasmSymbolProc *symbols,
                      void *symbols_arg);

// The Prizm's register layouts: the layout word read at set-up selects the
// write-only layout when its sign bit is set.
enum { PrizmGroupCount = 9, PrizmFallbackGroup = 8 };
// The descriptors of a group (0 to 8) in the layout; null for other groups.
const RegisterDescriptor *prizm_group(bool write_only, int group, int *count);

#endif
