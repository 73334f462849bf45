// Where a value lives: the processor a location names, moving locations
// resolved at their environment's program counter, accessor calls, and
// registers that a frame saved in memory.
#include <stdlib.h>
#include <string.h>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "dwarf2_loc.h"
#include "value_ops.h"

namespace {

enum { LocationPieces = 32 };

}  // namespace

DbgProcessorState *dbg_value_processor(DbgProcessorState *state, const Dbg_Value *value) {
  uintptr_t named = 0;
  switch (value->kind) {
    case DbgValue_Register:
    case DbgValue_Accessor: named = value->location[2]; break;
    case DbgValue_TargetMemory: named = value->location[1]; break;
    case DbgValue_Moving: named = value->location[3]; break;
    default: break;
  }
  return named ? reinterpret_cast<DbgProcessorState *>(named) : state;
}

int dbg_deref_moving(DbgProcessorState *state, const Dbg_Value *in, Dbg_Value *out) {
  dbg_copy_value(out, in);
  if (in->kind != DbgValue_Moving) return 0;
  Dbg_DeclItem *item = reinterpret_cast<Dbg_DeclItem *>(in->location[0]);
  Dbg_Environment *env = reinterpret_cast<Dbg_Environment *>(in->location[2]);
  DbgProcessorState *processor = dbg_value_processor(state, in);
  if (!item || item->kind != DbgDecl_Variable) return ErrMess_NotVar;
  if (!env) return ErrMess_ActivationNotPresent;
  if (!processor) return ErrMess_DeviceNotFound;
  DbgVarItem *decl = static_cast<DbgVarItem *>(item);
  // The list runs from the first location word to the end of its section
  // (the cached word holds that extent); its offsets are relative to the
  // base in the second location word.  A caller's frame picks its entry
  // inside the call, where its name and line are looked up: its return
  // address may lie past the range the call's entry covers.
  int result = dbg_env_select_frame(processor, env);
  if (result != 0) return result;
  DbgLocPiece pieces[LocationPieces];
  int32_t count = LocationPieces;
  int32_t length = -int32_t(decl->cached_location);
  result = dwarf2_eval_location(processor, reinterpret_cast<const uint8_t *>(decl->location[0]), length,
                                dbg_env_lookup_address(processor, env), uint32_t(decl->location[1]), &count, pieces);
  if (result != 0) return result;
  result = dbg_location_to_value(processor, env, decl, out, count, pieces, 0);
  if (result != 0) return result;
  if (out->kind == DbgValue_Register) out->location[1] = in->location[1];
  return 0;
}

extern "C" int Dbg_DerefMoving(DbgProcessorState *state, const Dbg_Value *in, Dbg_Value *out) {
  if (!in || !out) return ErrMess_Internal;
  return dbg_deref_moving(state, in, out);
}

int dbg_call_accessor(DbgProcessorState *state, Dbg_Value *value, int direction, Dbg_ImmediateValue *immediate) {
  DbgAccessorProc *accessor = reinterpret_cast<DbgAccessorProc *>(value->location[0]);
  if (!accessor) return ErrMess_Internal;
  return accessor(dbg_value_processor(state, value), direction, value, immediate);
}

extern "C" int Dbg_RealLocation(DbgProcessorState *state, Dbg_Value *value) {
  if (!value || value->kind != DbgValue_Register) return 1;
  DbgProcessorState *processor = dbg_value_processor(state, value);
  uint32_t saved = dbg_frame_saved_reg_address(processor, int(value->location[0]), uint32_t(value->location[1]));
  if (saved == 0) return 0;
  value->kind = DbgValue_TargetMemory;
  value->location[0] = saved;
  value->location[1] = reinterpret_cast<uintptr_t>(processor);
  value->location[2] = 0;
  return 1;
}

int dbg_member_address(DbgProcessorState *state, const DbgMemberRecord *member, uint32_t object, uint32_t *address) {
  // DW_OP_constu pushes the object's address (5 bytes of ULEB128 at most),
  // then the member's expression runs.
  enum : uint8_t { OpConstu = 0x10 };
  enum { Pieces = 2, AddressRoom = 6 };
  if (!member->location) return ErrMess_Type;
  const uint32_t length = AddressRoom + member->location_size;
  uint8_t *bytes = static_cast<uint8_t *>(malloc(length));
  if (!bytes) return ErrMess_OutOfStore;
  uint32_t used = 0;
  bytes[used++] = OpConstu;
  uint32_t rest = object;
  do {
    uint8_t byte = uint8_t(rest & 0x7F);
    rest >>= 7;
    bytes[used++] = uint8_t(byte | (rest ? 0x80 : 0));
  } while (rest);
  memcpy(bytes + used, member->location, member->location_size);
  DbgLocPiece pieces[Pieces];
  int32_t count = Pieces;
  int result = dwarf2_eval_location(state, bytes, int32_t(used + member->location_size), 0, 0, &count, pieces);
  free(bytes);
  if (result != 0) return result;
  if (count != 1 || pieces[0].kind != DbgLocPiece_Address) return ErrMess_Type;
  *address = pieces[0].value;
  return 0;
}
