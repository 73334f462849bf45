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

/* The settings every line reads: installed name tables (null: default
 * names) and the hexadecimal prefix (never null).  Read inline by the text
 * writers; written only by disasm_set_register_names and
 * disasm_set_hex_prefix. */
typedef struct DisasmOptions {
  const char *const *core_names;
  const char *const *ostra_names;
  const char *hex_prefix;
} DisasmOptions;
extern DisasmOptions disasm_options;

inline const char *const *disasm_core_names(void) { return disasm_options.core_names; }
inline const char *const *disasm_ostra_names(void) { return disasm_options.ostra_names; }
inline const char *disasm_hex_prefix(void) { return disasm_options.hex_prefix; }

/* Head of the coprocessor-form decoder list. */
const DisasmCpNode *disasm_cp_decoders(void);

int disasm_kyn_vector_length(void);
int disasm_kyn_vector_stride(void);

#endif
