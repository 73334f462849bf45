// Setting up one stack frame for a pc: its frame base from the procedure's
// frame-base description and its canonical frame address from the call-frame
// information, reading registers as the saved-register record describes them.
#include "dbg_errors.h"
#include "dwarf2_frame.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_loc.h"
#include "frame_registers.h"
#include "memory_access.h"
#include "scope_text.h"
#include "type_records.h"

namespace {

enum { FrameBasePieces = 4 };

bool covers(const Dbg_FrameBaseRecord *record, uint32_t pc) {
  return pc >= record->start && pc - record->start < record->size;
}

// The value of a frame-base description at pc: a memory piece is the base
// itself, a register piece names the register that holds it.  false when
// the description gives no frame base.
bool evaluate_frame_base(DbgProcessorState *state, const Dbg_FrameBaseRecord *record, uint32_t pc, uint32_t *base) {
  DbgLocPiece pieces[FrameBasePieces];
  int32_t count = FrameBasePieces;
  if (!record->expression) return false;
  if (dwarf2_eval_location(state, record->expression, record->expression_length, pc, record->list_base, &count,
                           pieces) != 0 ||
      count != 1)
    return false;
  if (pieces[0].kind == DbgLocPiece_Address) {
    *base = pieces[0].value;
    return true;
  }
  if (pieces[0].kind != DbgLocPiece_Register) return false;
  int number = int(pieces[0].value);
  if (state->ops.fp_number_for_type) {
    Dbg_TypeSpec unsigned_int = dbg_primitive_type(DbgPrim_UnsignedInt);
    int ok = 1;
    number = state->ops.fp_number_for_type(state, &unsigned_int, number, &ok);
    if (!ok) return false;
  }
  return dwarf2_reg_value(state, uint32_t(number), base) == 0;
}

uint32_t frame_base_at(DbgProcessorState *state, uint32_t pc) {
  Dbg_SymTable *table = dbg_dec_symtab_of(state, pc);
  for (DbgFrameBaseLink *link = table ? table->frame_bases : nullptr; link; link = link->next) {
    if (!link->record || !covers(link->record, pc)) continue;
    uint32_t base = 0;
    return evaluate_frame_base(state, link->record, pc, &base) ? base : 0;
  }
  return 0;
}

}  // namespace

int dbg_frame_register_value(DbgProcessorState *state, uint32_t reg, uint32_t *value) {
  if (reg >= DbgFrame_Registers) return ErrMess_DbgTableFormat;
  Dbg_FrameRegs *regs = dbg_frame_regs(state);
  if (!regs) return ErrMess_OutOfStore;
  if (regs->saved[reg] != 0) return dbg_read_word(state, value, regs->saved[reg]) == 0 ? 0 : ErrMess_BadStack;
  int sp = state->ops.sp_register_number ? state->ops.sp_register_number(state) : -1;
  if (sp >= 0 && reg == uint32_t(sp)) {
    *value = regs->frame_address;
    return 0;
  }
  if (!state->ops.read_core_register) return ErrMess_BadReg;
  return state->ops.read_core_register(state, value, int(reg));
}

int dbg_frame_setup(DbgProcessorState *state, Dbg_Environment *env, uint32_t pc, uint32_t lookup) {
  Dbg_FrameRegs *regs = dbg_frame_regs(state);
  if (!regs) return ErrMess_OutOfStore;
  env->address = pc;
  env->frame_address = 0;
  env->frame_known = 1;
  env->frame_base = frame_base_at(state, lookup);

  int result = 0;
  const Dbg_CfaRules *rules = nullptr;
  if (dwarf2_find_frame(state, lookup, &rules) == 0) {
    uint32_t value = 0;
    // A register number the saved-register record cannot hold is refused.
    result = rules->cfa_register < 0 ? ErrMess_DbgTableFormat
                                     : dbg_frame_register_value(state, uint32_t(rules->cfa_register), &value);
    if (result == 0) env->frame_address = value + uint32_t(rules->cfa_offset);
  }
  regs->frame_address = env->frame_address;
  regs->frame_base = env->frame_base;
  regs->frame_base_known = 1;
  return result;
}
