// The register vector of the Qor core (slots 7 to 19): register tables by
// mode and view, register and mode names, register locations, and the
// installer that fills the slots.
#include <string.h>

#include "core_kind.h"
#include "core_modes.h"
#include "core_register_tables.h"
#include "dbg_errors.h"
#include "text_compare.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Answers which registers a mode shows, what number a name has and whether a register location
// fits two modes. QorMode_Current is first turned into the real mode through resolve_current,
// which may have to read CPSR from the target. qor_install_register_vector puts these procedures
// into the slots beside those of the cache and of register access, and registers the image-load
// procedure.
enum { PcsView = 1 };

// The rows of the current mode: 17 for User and System (no SPSR), else 18.
int current_mode_rows(int mode) { return qor_mode_is_user_or_system(mode) ? QorTableRows - 1 : QorTableRows; }

// Gives -1 when the current mode is asked for and CPSR cannot be read.
int resolve_current(DbgProcessorState *state, int mode) {
  return mode == QorMode_Current ? qor_current_mode(state) : mode;
}

// The current mode gets a full table and another mode only banked rows. With SVC current, a
// request for IRQ gives r13, r14 and spsr, one for User gives r13 and r14, and one for FIQ gives
// r8 to r14 and spsr.
int registers_of_mode(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view,
                      int mode, int current_mode) {
  if (!table || !count) return ErrMess_Internal;
  bool pcs = false;
  // A null or empty view means the plain names; a view other than "/qpcs" is refused.
  if (view && view[0]) {
    if (strcmp(view, "/qpcs") != 0) return ErrMess_BadFormat;
    pcs = true;
  }
  // Resolved before mode, which takes over this value when it is itself QorMode_Current.
  current_mode = resolve_current(state, current_mode);
  mode = mode == QorMode_Current ? current_mode : mode;
  if (mode < 0) return ErrMess_BadMode;
  // Bit 4 is ignored here, so 0x03 and 0x13 count as the same mode.
  if (qor_same_mode(mode, current_mode)) {
    *table = pcs ? kQorPcsRegisters : kQorPlainRegisters;
    *count = current_mode_rows(mode);
  } else if (qor_mode_is_user_or_system(mode)) {
    *table = &kQorBankedRegisters[5];
    *count = 2;
  } else if (qor_mode_is_fiq(mode)) {
    *table = kQorBankedRegisters;
    *count = QorBankedRows;
  } else {
    *table = &kQorBankedRegisters[5];
    *count = 3;
  }
  return 0;
}

// Searches the plain names, then the procedure-call names, then the aliases, ignoring case. The
// row count follows the mode, so "spsr" gives 17 in SVC but -1 in User, where the last row is left
// out.
int register_number(DbgProcessorState *state, const char *name, int mode) {
  if (!name) return -1;
  mode = resolve_current(state, mode);
  int rows = current_mode_rows(mode);
  const RegisterDescriptor *const tables[] = {kQorPlainRegisters, kQorPcsRegisters};
  for (const RegisterDescriptor *table : tables)
    for (int i = 0; i < rows; ++i)
      if (text_icmp(table[i].name, name) == 0) return table[i].number;
  static const struct {
    const char *name;
    int number;
  } aliases[] = {{"v6", 9}, {"v7", 10}, {"r15", 15}, {"psr", 16}};
  for (const auto &alias : aliases)
    if (text_icmp(alias.name, name) == 0) return alias.number;
  return -1;
}

int string_to_mode(DbgProcessorState *, const char *name) { return qor_string_to_mode(name); }

int modes(DbgProcessorState *, const Dbg_ModeDesc **table, int *count) {
  if (!table || !count) return ErrMess_Internal;
  *table = kQorModeList;
  *count = QorModeCount;
  return 0;
}

int current_mode(DbgProcessorState *state) { return qor_current_mode(state); }

// A register number that both modes have: 0 to 16 everywhere, SPSR only in
// modes other than User and System.
bool in_both_banks(int number, int a, int b) {
  if (number < 0 || number > QorReg_SPSR) return false;
  return number != QorReg_SPSR || (!qor_mode_is_user_or_system(a) && !qor_mode_is_user_or_system(b));
}

// Completes a target location by giving it the source's register number, once both modes are valid
// and both have that register. Moving SPSR from SVC to User, for instance, gives ErrMess_BadReg.
int check_register_location(DbgProcessorState *state, void *target_location, const void *source_location) {
  DbgRegisterLocation *target = static_cast<DbgRegisterLocation *>(target_location);
  const DbgRegisterLocation *source = static_cast<const DbgRegisterLocation *>(source_location);
  if (!target || !source) return ErrMess_Internal;
  // -1 marks a number still to be filled in; a target that already has one is left unchanged.
  if (target->number != -1) return ErrMess_NotAvailable;
  int target_mode = resolve_current(state, target->mode);
  int source_mode = resolve_current(state, source->mode);
  // This also catches the -1 of a current mode that could not be read.
  if (!qor_mode_valid(target_mode) || !qor_mode_valid(source_mode)) return ErrMess_BadMode;
  if (!in_both_banks(source->number, target_mode, source_mode)) return ErrMess_BadReg;
  target->number = source->number;
  return 0;
}

}  // namespace

int qor_install_register_vector(DbgProcessorState *state) {
  DbgOperationSlots &ops = state->ops;
  ops.refresh_registers = qor_refresh_registers;
  ops.flush_registers = qor_flush_registers;
  ops.invalidate_registers = qor_invalidate_registers;
  ops.read_registers = qor_read_registers;
  ops.write_register = qor_write_register;
  ops.write_current_register = qor_write_current_register;
  ops.string_to_mode = string_to_mode;
  ops.register_number = register_number;
  ops.current_mode = current_mode;
  ops.registers_of_mode = registers_of_mode;
  ops.modes = modes;
  ops.check_register_location = check_register_location;
  ops.declare_registers = qor_declare_registers;
  // One registration serves every Qor core; the procedure acts on the
  // processor that loaded the image.
  int result = Dbg_OnImageLoad(state, qor_image_loaded, nullptr);
  if (result != 0) return result;
  // Set last, so a failed registration does not mark the vector as installed, although its slots
  // are already filled.
  state->installed_vectors |= DbgVector_Registers;
  return 0;
}
