// What execution control asks of the symbol tables, environments and values
// (image names, statements, procedures, frames, nested blocks, return values),
// which the service list installs; a procedure not installed means nothing is
// known.
#ifndef TOLVA_EXEC_SERVICES_H
#define TOLVA_EXEC_SERVICES_H

#include <stdint.h>

#include "target_records.h"

struct Dbg_SymTable;
struct Dbg_Environment;
struct Dbg_Value;

// The procedure an environment names.
struct DbgProcedureFacts {
  int32_t has_procedure;   // a procedure other than a table's root item
  int32_t is_placeholder;  // the processor's placeholder procedure "..."
  int32_t frameless;       // a block without a frame of its own (procedure flag bit 1)
  uint32_t block_start;    // the procedure's own block [start, end)
  uint32_t block_end;
  uint32_t entry;         // its entry address
  int32_t return_count;   // its return addresses, -1 when not known
  uint32_t first_return;  // the first of them (valid with a count above 0)
};

// How a forced return leaves its value: `registers` words of `words` go to
// the result registers (0 when the value is left where it was written).
struct DbgReturnPlan {
  int32_t registers;
  uint32_t words[4];
};

struct DbgExecServices {
  // Images: the name of a table's image, and its language bits (bit n for
  // every compile unit of language n).
  const char *(*image_name)(Dbg_SymTable *table);
  uint32_t (*image_languages)(Dbg_SymTable *table);
  // Low-level symbols: the nearest named symbol at or below an address (a
  // null name when there is none) with the address's offset from it, and
  // whether they call an address Lisk code.
  int (*address_name)(DbgProcessorState *state, uint32_t address, const char **name, int32_t *offset);
  int (*lisk_code_at)(DbgProcessorState *state, uint32_t address, int *lisk);
  // The current environment: its statement's address range as it was found
  // when the environment was last made, and its procedure.
  int (*statement_range)(DbgProcessorState *state, uint32_t *start, uint32_t *end);
  int (*current_procedure)(DbgProcessorState *state, DbgProcedureFacts *out);
  // Where the current environment stands for a source step.
  int (*current_place)(DbgProcessorState *state, DbgLinePlace *out);
  // The procedure of any environment.
  int (*environment_procedure)(DbgProcessorState *state, const Dbg_Environment *env, DbgProcedureFacts *out);
  // The return pc of the current environment's caller (one frame outward).
  int (*caller_pc)(DbgProcessorState *state, uint32_t *pc);
  // Makes a frame record for the address and has the processor's
  // return_position slot set the step-out breakpoint there.
  int (*set_step_out_break)(DbgProcessorState *state, uint32_t address, DbgStepOutBreak *out);
  // Moves an address inside the current procedure to the end of the
  // frameless nested block that holds it: 0 moved (code kind of the new
  // address out), 0x1087 a literal pool, 0x101A nothing to move past.
  int (*skip_nested_block)(DbgProcessorState *state, uint32_t *address, int *code_kind);
  // Checks and converts the value a procedure is made to return (a structure
  // returned through a hidden pointer is stored at once) and tells which
  // result registers are to be written with what.
  int (*prepare_return)(DbgProcessorState *state, Dbg_Environment *env, Dbg_Value *value, DbgReturnPlan *plan);
};

// Installs the procedures (copied); null installs none.
void dbg_install_exec_services(const DbgExecServices *services);
// The installed procedures; every field may be null.
const DbgExecServices *dbg_exec_services();

#endif
