// What breakpoints and watchpoints ask of the symbol tables, environments,
// expressions and values.  The service list (services/install_services.cpp)
// installs their procedures; a procedure not installed answers 0x107D.
#ifndef TOLVA_BREAK_SERVICES_H
#define TOLVA_BREAK_SERVICES_H

#include <stdint.h>

#include "decl_api.h"
#include "target_records.h"

struct DbgBreakPosition;
struct Dbg_Expr;

struct DbgPointServices {
  // Breakpoint positions: the address of a procedure position; the return
  // addresses of the procedure a position names (count -1 when they are not
  // known; the addresses stay valid while the table lives); whether a table
  // is still one of the task's.
  int (*proc_pos_to_address)(DbgProcessorState *state, const Dbg_ProcPos *position, uint32_t *address);
  int (*procedure_returns)(DbgProcessorState *state, const Dbg_ProcPos *position, int32_t *count,
                           const uint32_t **addresses);
  int (*table_is_loaded)(DbgProcessorState *state, Dbg_SymTable *table);

  // Conditions: parses a breakpoint's condition text in the scope of its
  // position (nodes from the heap); frees such a tree; evaluates it in the
  // processor's current environment.
  int (*parse_condition)(DbgProcessorState *state, const DbgBreakPosition *position, char *text, Dbg_Expr **tree);
  void (*free_expr)(Dbg_Expr *tree);
  int (*eval_parsed)(DbgProcessorState *state, Dbg_Expr *tree, Dbg_Value *value);
  // Evaluates a text in an environment (null: the current environment).
  int (*eval_text)(DbgProcessorState *state, Dbg_Environment *env, char *text, int flags, Dbg_Value *value);

  // Values: reads one into an immediate; stores with conversion; the size of
  // a type; a moving variable resolved in the processor's current environment
  // (its environment word is made the current environment).
  int (*dereference)(DbgProcessorState *state, const Dbg_Value *value, Dbg_ImmediateValue *immediate);
  int (*assign)(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source);
  int (*type_size)(DbgProcessorState *state, const Dbg_TypeSpec *type, uint32_t *size);
  int (*resolve_moving)(DbgProcessorState *state, Dbg_Value *moving, Dbg_Value *resolved);

  // Environments: remakes the current environment at the pc; the frame
  // address of the current environment (0 when it has none).
  int (*remake_environment)(DbgProcessorState *state, uint32_t pc);
  uint32_t (*current_frame_address)(DbgProcessorState *state);

  // Low-level symbols: whether they cover the address, and then whether they
  // call it Lisk code (0, or an error when they do not cover it).
  int (*lisk_code_at)(DbgProcessorState *state, uint32_t address, int *lisk);
};

// Installs the procedures (copied); null installs none.  A field left null
// gets a procedure that answers 0x107D (or nothing, or 0).
void dbg_install_point_services(const DbgPointServices *services);
// The installed procedures; no field is null.
const DbgPointServices *dbg_point_services();

#endif
