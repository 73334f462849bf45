// What every "$" variable's registration and accessor uses: entering the
// variable, probing the module, and reading and replacing the location an
// accessor is handed.
#include "debugger_variables_internal.h"

#include "dbg_value.h"
#include "rdi_layer.h"

// Enters variables as accessor values, and lets accessors read and answer through the location
// they are handed. The three location words of such a value hold the procedure, its argument and
// the processor state. On a read the accessor replaces the value with a word, a text or the
// address of a block; it must take its argument first, because the answer overwrites it. On a
// write the new contents come from the immediate.
int dbgvar_enter(Dbg_SymTable *table, DbgProcessorState *state, const char *name, Dbg_TypeSpec type,
                 DbgAccessorProc *accessor, uintptr_t argument, Dbg_PrintProc *print_proc) {
  Dbg_Value descriptor = {};
  descriptor.type = type;
  descriptor.kind = DbgValue_Accessor;
  descriptor.print_proc = print_proc;
  descriptor.location[0] = reinterpret_cast<uintptr_t>(accessor);
  descriptor.location[1] = argument;
  descriptor.location[2] = reinterpret_cast<uintptr_t>(state);
  return Dbg_AddSymbol(table, name, &descriptor);
}

// The request is really issued, with two zero words, and what it puts in them is dropped.
bool dbgvar_probe(DbgProcessorState *state, unsigned code) {
  uint32_t scratch[2] = {0, 0};
  return dbg_rdi_info(state, code, &scratch[0], &scratch[1]) == 0;
}

uint32_t dbgvar_location_word(const void *location) {
  return uint32_t(static_cast<const Dbg_Value *>(location)->location[0]);
}

uintptr_t dbgvar_argument(const void *location) { return static_cast<const Dbg_Value *>(location)->location[1]; }

Dbg_TypeSpec dbgvar_type(const void *location) { return static_cast<const Dbg_Value *>(location)->type; }

void dbgvar_give_word(void *location, uint32_t word) {
  Dbg_Value *value = static_cast<Dbg_Value *>(location);
  value->kind = DbgValue_Immediate;
  value->location[0] = word;
  // Clearing these words keeps the accessor's argument and state from passing as data.
  value->location[1] = value->location[2] = value->location[3] = 0;
}

void dbgvar_give_text(void *location, const char *text) {
  Dbg_Value *value = static_cast<Dbg_Value *>(location);
  uint32_t words[4] = {};
  dbg_set_contents_text(words, text);
  value->kind = DbgValue_Immediate;
  for (int k = 0; k < 4; ++k) value->location[k] = words[k];
}

// Only the address is stored, so the block must outlive the value.
void dbgvar_give_block(void *location, const void *block) {
  Dbg_Value *value = static_cast<Dbg_Value *>(location);
  value->kind = DbgValue_DebuggerMemory;
  value->location[0] = reinterpret_cast<uintptr_t>(block);
  value->location[1] = value->location[2] = value->location[3] = 0;
}

uint32_t dbgvar_written_word(const void *immediate) {
  return static_cast<const Dbg_ImmediateValue *>(immediate)->contents[0];
}

const char *dbgvar_written_text(const void *immediate) {
  return dbg_contents_text(static_cast<const Dbg_ImmediateValue *>(immediate)->contents);
}
