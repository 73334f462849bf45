/* The disassembler's process-wide settings: register names, the hexadecimal
 * prefix, the coprocessor-form decoder list and the Kyn short-vector options. */
#ifndef QOR_DISASM_SETTINGS_H
#define QOR_DISASM_SETTINGS_H

#include "disasm.h"

typedef struct DisasmCpNode {
  struct DisasmCpNode *next;
  DisasmCpDecoder decoder;
  int on_heap; /* 0 for the nodes of the initial list */
} DisasmCpNode;

/* Installed name tables (null: default names) and the prefix (never null). */
const char *const *disasm_core_names(void);
const char *const *disasm_ostra_names(void);
const char *disasm_hex_prefix(void);

/* Head of the coprocessor-form decoder list. */
const DisasmCpNode *disasm_cp_decoders(void);

int disasm_kyn_vector_length(void);
int disasm_kyn_vector_stride(void);

#endif
