// The value of a variable declaration: its location by storage class, with
// location expressions evaluated for the environment at every use.
#include "dbg_errors.h"
#include "dwarf2_loc.h"
#include "invariant.h"
#include "memory_access.h"
#include "value_ops.h"

namespace {

enum { VarLocationPieces = 32 };

// Bits 8 to 15 of the storage word record what a location expression gave.
enum : uint32_t { Outcome_Memory = 1, Outcome_Register = 2, Outcome_Pieces = 3 };

void set_outcome(DbgVarItem *decl, uint32_t outcome) {
  decl->storage = (decl->storage & ~DbgStorage_KindMask) | (outcome << 8);
}

// The frame of the environment, found when not yet known.
int frame_address_of(DbgProcessorState *state, Dbg_Environment *env, uint32_t *frame_address) {
  if (!env) return ErrMess_ActivationNotPresent;
  if (!env->frame_known) {
    int result = dbg_env_locate_frame(state, env);
    if (result != 0) return result;
  }
  *frame_address = dbg_env_frame_address(env);
  return 0;
}

void set_register(Dbg_Value *value, uint32_t number, uint32_t frame_address, DbgProcessorState *state) {
  value->kind = DbgValue_Register;
  value->location[0] = number;
  value->location[1] = frame_address;
  value->location[2] = reinterpret_cast<uintptr_t>(state);
}

void set_memory(Dbg_Value *value, uint32_t address, DbgProcessorState *state) {
  value->kind = DbgValue_TargetMemory;
  value->location[0] = address;
  value->location[1] = reinterpret_cast<uintptr_t>(state);
}

// Register 13 as the environment's frame sees it: the frame's saved copy, or
// the processor's own register.
int frame_stack_pointer(DbgProcessorState *state, uint32_t frame_address, uint32_t *value) {
  enum { StackPointer = 13 };
  uint32_t saved = dbg_frame_saved_reg_address(state, StackPointer, frame_address);
  if (saved != 0) return dbg_read_word(state, value, saved);
  if (!state->ops.read_core_register) return ErrMess_BadReg;
  return state->ops.read_core_register(state, value, StackPointer);
}

int evaluate_expression(DbgProcessorState *state, Dbg_Environment *env, DbgVarItem *decl, Dbg_Value *value) {
  // The location machine reads the registers and frame base of the selected
  // frame: make them the environment's.  A frame that cannot be located
  // leaves the frame base unknown, so that a static variable still has its
  // address while a frame-relative one fails in the machine.
  if (env && env->procedure && !dbg_hl_is_root(env->procedure)) {
    int result = dbg_env_select_frame(state, env);
    if (result != 0 && env->frame_known) return result;
  }
  DbgLocPiece pieces[VarLocationPieces];
  int32_t count = VarLocationPieces;
  int result = dwarf2_eval_location(state, reinterpret_cast<const uint8_t *>(decl->location[0]),
                                    int32_t(decl->location[1]), env ? env->address : 0, 0, &count, pieces);
  if (result == ErrMess_VarRemoved && (decl->flags & DbgDeclFlag_Declaration)) return ErrMess_NoVarDef;
  if (result != 0) return result;
  return dbg_location_to_value(state, env, decl, value, count, pieces, 1);
}

int value_by_class(DbgProcessorState *state, Dbg_Environment *env, DbgVarItem *decl, Dbg_Value *value) {
  switch (decl->storage & DbgStorage_ClassMask) {
    case DbgStorage_Expression: return evaluate_expression(state, env, decl, value);
    case DbgStorage_List: {
      uint32_t frame_address = 0;
      int result = frame_address_of(state, env, &frame_address);
      if (result != 0) return result;
      value->kind = DbgValue_Moving;
      value->location[0] = reinterpret_cast<uintptr_t>(decl);
      value->location[1] = frame_address;
      value->location[2] = reinterpret_cast<uintptr_t>(env);
      value->location[3] = reinterpret_cast<uintptr_t>(state);
      return 0;
    }
    case DbgStorage_Register: set_register(value, uint32_t(decl->location[0]), 0, state); return 0;
    case DbgStorage_Debugger:
      value->kind = DbgValue_DebuggerMemory;
      value->location[0] = decl->location[0];
      return 0;
    case DbgStorage_Accessor: {
      // The first location word points to {procedure, argument, processor state}.
      const uintptr_t *triple = reinterpret_cast<const uintptr_t *>(decl->location[0]);
      if (!triple) return ErrMess_Internal;
      value->kind = DbgValue_Accessor;
      for (int k = 0; k < 3; ++k) value->location[k] = triple[k];
      return 0;
    }
    case DbgStorage_Constant:
      value->kind = DbgValue_Immediate;
      value->location[0] = decl->location[0];
      return 0;
    default:
      // No location is defined for any other class.
      return ErrMess_Internal;
  }
}

int value_by_static_kind(DbgProcessorState *state, Dbg_Environment *env, DbgVarItem *decl, Dbg_Value *value) {
  uint32_t kind = decl->storage & DbgStorage_KindMask;
  if (kind == DbgStorage_Static || kind == DbgStorage_StaticAddress) {
    set_memory(value, uint32_t(decl->location[0]), state);
    return 0;
  }
  if (kind != DbgStorage_FrameOffset && kind != DbgStorage_StackOffset && kind != DbgStorage_FrameRegister)
    return ErrMess_Internal;  // no location is defined for any other kind
  uint32_t frame_address = 0;
  int result = frame_address_of(state, env, &frame_address);
  if (result != 0) return result;
  switch (kind) {
    case DbgStorage_FrameOffset:
      set_memory(value, offsetinenv(state, env, int32_t(decl->location[0])), state);
      return 0;
    case DbgStorage_StackOffset: {
      uint32_t sp = 0;
      result = frame_stack_pointer(state, frame_address, &sp);
      if (result != 0) return result;
      set_memory(value, uint32_t(decl->location[0]) + sp, state);
      return 0;
    }
    default: set_register(value, uint32_t(decl->location[0]), frame_address, state); return 0;
  }
}

// A reference variable's location holds the address of the object it refers
// to: read it, and make the value that object.
int refer_through(DbgProcessorState *state, Dbg_Value *value) {
  Dbg_Value address = *value;
  ++address.type.pointer_depth;
  address.print_proc = nullptr;
  Dbg_ImmediateValue immediate = {};
  int result = Dbg_DereferenceValue(state, &address, &immediate);
  if (result != 0) return result;
  for (uintptr_t &word : value->location) word = 0;
  set_memory(value, immediate.contents[0], state);
  return 0;
}

}  // namespace

int dbg_location_to_value(DbgProcessorState *state, Dbg_Environment *env, DbgVarItem *decl, Dbg_Value *value,
                          int32_t piece_count, const DbgLocPiece *pieces, int frame_lookup) {
  // A location list keeps the extent of its list in the cached word, so
  // only expression results are cached there.
  bool cache = (decl->storage & DbgStorage_ClassMask) != DbgStorage_List;
  set_outcome(decl, 0);
  if (piece_count > 1) {
    set_outcome(decl, Outcome_Pieces);
    if (cache) decl->cached_location = 0;
    return ErrMess_VarNoSplit;
  }
  if (piece_count < 1) return ErrMess_VarRemoved;
  const DbgLocPiece &piece = pieces[0];
  if (piece.kind == DbgLocPiece_Address) {
    set_outcome(decl, Outcome_Memory);
    if (cache) decl->cached_location = piece.value;
    set_memory(value, piece.value, state);
    return 0;
  }
  // The location machine makes address and register pieces only.
  if (!QOR_INVARIANT(piece.kind == DbgLocPiece_Register)) return ErrMess_Internal;
  enum { NoRegister = 255 };
  if (piece.value == NoRegister) return ErrMess_VarUnused;
  int number = int(piece.value);
  if (state->ops.fp_number_for_type) {
    int ok = 1;
    number = state->ops.fp_number_for_type(state, &value->type, number, &ok);
    if (!ok) return ErrMess_BadReg;
  }
  set_outcome(decl, Outcome_Register);
  if (cache) decl->cached_location = uint32_t(number);
  // Without an environment the register is the processor's own.
  uint32_t frame_address = 0;
  if (frame_lookup && env) {
    int result = frame_address_of(state, env, &frame_address);
    if (result != 0) return result;
  }
  set_register(value, uint32_t(number), frame_address, state);
  return 0;
}

int dbg_var_to_value(DbgProcessorState *state, Dbg_Environment *env, Dbg_DeclItem *item, Dbg_Value *value) {
  if (!value) return ErrMess_Internal;
  if (!item || item->kind != DbgDecl_Variable) return ErrMess_NotVar;
  if (!state) return ErrMess_DeviceNotFound;
  DbgVarItem *decl = static_cast<DbgVarItem *>(item);
  value->print_proc = dbg_hl_var_print_proc(decl);
  value->print_arg = dbg_hl_var_print_arg(decl);
  Dbg_PruneType(&value->type, &decl->type);
  value->count = 0;
  value->kind = DbgValue_Immediate;
  for (uintptr_t &word : value->location) word = 0;
  int result = (decl->storage & DbgStorage_ClassMask) ? value_by_class(state, env, decl, value)
                                                      : value_by_static_kind(state, env, decl, value);
  if (result != 0 || !(decl->flags & DbgDeclFlag_Reference)) return result;
  return refer_through(state, value);
}

extern "C" int Dbg_ValueOfVar(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl,
                              Dbg_Value *value) {
  if (!decl) return ErrMess_NotVar;
  return dbg_var_to_value(state, env, decl->item, value);
}
