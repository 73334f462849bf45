// The processor's registers as variables of its "#" table, as the module
// kinds declare them: a register variable reads and writes its register, the
// pc and the status registers go through accessors of the register block, and
// a register with a format is printed through the register-format interpreter.
#include <stdint.h>
#include <string.h>

#include "dbg_errors.h"
#include "decl_api.h"
#include "decl_items.h"
#include "debugger_variables.h"
#include "debugger_variables_internal.h"
#include "kind_services.h"
#include "regfmt.h"

namespace {

enum { ImmediateWords = 4 };
// The register block of the current mode: r0 to r14, the pc, CPSR and SPSR.
enum { ProgramCounter = 15, StatusRegister = 16, SavedStatusRegister = 17, BlockWords = 18, CurrentMode = 255 };

// The print argument carries the register's format list.
int print_register(DbgProcessorState *state, int, char *text, const void *contents, uintptr_t arg) {
  uint32_t words[ImmediateWords];
  memcpy(words, contents, sizeof words);
  return regfmt_default_format(state, 1, text, DbgPrintProcTextSize, words, ImmediateWords,
                               reinterpret_cast<const void *>(arg));
}

// Reading takes the register from the block of the current mode; writing
// goes through the register write of the current mode (which moves the pc
// or switches the mode as the module kind does it).
template <int Number>
int block_register(DbgProcessorState *state, int direction, void *location, void *immediate) {
  if (!state || !state->ops.read_registers || !state->ops.write_current_register) return ErrMess_DeviceNotFound;
  if (direction == DbgAccess_Read) {
    uint32_t block[BlockWords] = {};
    int result = state->ops.read_registers(state, block, CurrentMode, CurrentMode);
    if (result != 0) return result;
    dbgvar_give_word(location, block[Number]);
    return 0;
  }
  uint32_t value = dbgvar_written_word(immediate);
  return state->ops.write_current_register(state, Number, &value);
}

DbgAccessorProc *block_accessor(int number) {
  switch (number) {
    case ProgramCounter: return block_register<ProgramCounter>;
    case StatusRegister: return block_register<StatusRegister>;
    case SavedStatusRegister: return block_register<SavedStatusRegister>;
    default: return nullptr;
  }
}

}  // namespace

// Only the standard format procedure can be named by a print argument.
int dbg_declare_register_variable(DbgProcessorState *state, const DbgRegisterVariable *variable) {
  if (!state || !variable || !variable->name) return ErrMess_BadValueSort;
  if (variable->format && variable->format != regfmt_default_format) return ErrMess_BadValueSort;
  Dbg_PrintProc *print = variable->format ? print_register : nullptr;
  uintptr_t print_arg = variable->format ? reinterpret_cast<uintptr_t>(variable->format_arg) : 0;
  if (variable->access == DbgRegisterVariable_Accessor) {
    DbgAccessorProc *accessor = block_accessor(variable->number);
    if (!accessor) return ErrMess_BadReg;
    return dbg_hl_add_dollar_var(state, variable->name, accessor, 0, 0, variable->type_code, print, print_arg);
  }
  return dbg_hl_add_dollar_var(state, variable->name, nullptr, uintptr_t(variable->number), DbgStorage_Register,
                               variable->type_code, print, print_arg);
}
