// The client's questions about declarations: a declaration's address, its
// type spelled around its name, its class and enclosing scopes, whether it is
// a definition, its attribute bits and extent, every place a procedure's
// code starts, the members of a class, and the length of an array value.
#include <string.h>

#include <algorithm>
#include <vector>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_api.h"
#include "decl_items.h"
#include "print_ops.h"
#include "scope_text.h"
#include "symtab.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "tolva/values.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

// The internal language code of a C unit's source file.
constexpr int32_t kLanguageC = 1;

// Callers cast an item to DbgProcItem on the strength of this test, so every kind accepted here
// must be laid out as one.
bool is_procedure(const Dbg_DeclItem *item) {
  return item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike;
}

Dbg_DeclSpec decl_spec_of(Dbg_DeclItem *item) {
  Dbg_DeclSpec decl_spec = {};
  decl_spec.item = item;
  return decl_spec;
}

// A variable's place in its frame: the offset of the older tables' frame
// and stack variables, the register of a register variable, and of a DWARF
// location the single operation that names a register (DW_OP_reg0 to 31,
// DW_OP_regx) or an offset from the frame base or a register (DW_OP_fbreg,
// DW_OP_breg0 to 31).
struct FramePlace {
  // A location that cannot be read as one of these forms keeps the zeros, which look the same as
  // frame offset 0.
  int32_t offset = 0;
  int in_register = 0;
  int register_number = 0;
};

// Decodes a LEB128 number: seven bits a byte, lowest first, with the top bit set while more bytes
// follow. The position moves past the bytes read, also when the decoding fails.
bool read_leb(const uint8_t *&at, const uint8_t *end, bool is_signed, int64_t *value) {
  uint64_t result = 0;
  unsigned shift = 0;
  uint8_t byte = 0;
  do {
    // Stops at the end of the expression, and after ten bytes, since a further shift would reach
    // past the 64 bits of the result.
    if (at >= end || shift > 63) return false;
    byte = *at++;
    result |= uint64_t(byte & 0x7Fu) << shift;
    shift += 7;
  } while (byte & 0x80u);
  // Bit 0x40 of the last byte is the sign. The single byte 0x7C gives 124, and filling the bits
  // from 7 upwards makes it -4. The test on shift avoids a shift by 64 or more, which C++ leaves
  // undefined.
  if (is_signed && shift < 64 && (byte & 0x40u)) result |= ~uint64_t(0) << shift;
  *value = int64_t(result);
  return true;
}

FramePlace frame_place_of(const DbgVarItem *variable) {
  FramePlace place;
  uint32_t storage = variable->storage;
  // The same location word is a register number, an offset or the address of an expression
  // depending on the storage, so the storage must be sorted out before the word is used.
  if ((storage & DbgStorage_ClassMask) == DbgStorage_Register) {
    place.in_register = 1;
    place.register_number = int(variable->location[0]);
    return place;
  }
  uint32_t kind = storage & DbgStorage_KindMask;
  if (kind == DbgStorage_FrameOffset || kind == DbgStorage_StackOffset) {
    place.offset = int32_t(variable->location[0]);
    return place;
  }
  if ((storage & DbgStorage_ClassMask) != DbgStorage_Expression || !variable->location[0]) return place;
  // For an expression the first location word is the address of its bytes and the second their
  // number.
  const uint8_t *at = reinterpret_cast<const uint8_t *>(variable->location[0]);
  const uint8_t *end = at + variable->location[1];
  if (at >= end) return place;
  // Only the first operation is decoded. Any that follow it are not looked at.
  uint8_t operation = *at++;
  int64_t operand = 0;
  if (operation >= 0x50 && operation <= 0x6F) {  // DW_OP_regN
    place.in_register = 1;
    // Operation 0x53, for example, gives register 3.
    place.register_number = operation - 0x50;
  } else if (operation == 0x90 && read_leb(at, end, false, &operand)) {  // DW_OP_regx
    place.in_register = 1;
    place.register_number = int(operand);
  } else if ((operation == 0x91 || (operation >= 0x70 && operation <= 0x8F)) &&
             read_leb(at, end, true, &operand)) {  // DW_OP_fbreg, DW_OP_bregN
    // The bytes 0x91 0x7C give offset -4. For a register-based operation only the offset is kept:
    // 0x7D 0x08 gives 8, and that it counts from register 13 is not recorded.
    place.offset = int32_t(operand);
  }
  return place;
}

}  // namespace

extern "C" {

int Dbgcpp_AddrOfDeclSpec(const Dbg_DeclSpec *decl, uint32_t *address, DbgProcessorState *state,
                          Dbg_Environment *env) {
  return dbg_addr_of_decl_spec(decl, address, state, env);
}

int Dbgcpp_TypeToChars(const Dbg_DeclSpec *decl, const char *name, Dbg_Buf *buffer) {
  if (!decl || !decl->item || !buffer) return ErrMess_Internal;
  const Dbg_DeclItem *item = decl->item;
  if (is_procedure(item) && (item->flags & DbgDeclFlag_Inlined)) {
    // The prefix goes in before the type text. If the buffer cannot take it the call ends there,
    // with whatever part did fit left in the buffer.
    int result = Dbg_StringToBuf(buffer, "inline ");
    if (result != 0) return result;
  }
  return dbgcpp_type_to_text(&item->type, name, buffer, nullptr, item);
}

int Dbgcpp_ClassScopeOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_DeclSpec *class_out) {
  if (!decl || !decl->item || !is_procedure(decl->item)) return ErrMess_NotFound;
  Dbg_DeclItem *class_scope = static_cast<const DbgProcItem *>(decl->item)->class_scope;
  if (!class_scope) return ErrMess_NotFound;
  *class_out = decl_spec_of(class_scope);
  return 0;
}

int Dbgcpp_ClassScopeToEnvironment(DbgProcessorState *, const Dbg_DeclSpec *decl, Dbg_Environment *env) {
  if (!decl || !decl->item) return ErrMess_NotFound;
  Dbg_DeclItem *class_scope = nullptr;
  // A procedure leads to the class it belongs to, while a class scope stands for itself. Other
  // kinds, and procedures outside a class, are not found.
  if (is_procedure(decl->item))
    class_scope = static_cast<const DbgProcItem *>(decl->item)->class_scope;
  else if (decl->item->kind == DbgDecl_ClassScope)
    class_scope = decl->item;
  if (!class_scope) return ErrMess_NotFound;
  // The environment is cleared only after all checks have passed, so a failing call leaves the
  // client's environment as it was.
  memset(env, 0, sizeof *env);
  env->table = class_scope->table;
  // The class scope takes the procedure's place in the environment, so names are looked up from
  // the class's own block.
  env->procedure = class_scope;
  env->block = dbg_hl_block_of(class_scope);
  env->position.line = -1;
  return 0;
}

int Dbgcpp_ScopeOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_DeclSpec *scope) {
  if (!decl || !decl->item) return ErrMess_NotFound;
  Dbg_DeclItem *owner = dbg_hl_owner(decl->item);
  // A scope that is the table's own, outside every procedure, is none.
  if (!owner || dbg_hl_is_root(owner)) return ErrMess_NotFound;
  *scope = decl_spec_of(owner);
  return 0;
}

int Dbgcpp_FileScopeOfEnvironment(const Dbg_Environment *env, Dbg_DeclSpec *scope) {
  if (!env || !env->procedure) return ErrMess_NotFound;
  Dbg_DeclItem *item = env->procedure;
  // Climbs from owner to owner until the next one up is the table's root or missing, and answers
  // with the outermost item reached. The step limit ends the climb if the owners ever form a loop.
  for (int steps = 0; steps < 4096; ++steps) {
    Dbg_DeclItem *owner = dbg_hl_owner(item);
    if (!owner || dbg_hl_is_root(owner)) {
      *scope = decl_spec_of(item);
      return 0;
    }
    item = owner;
  }
  return ErrMess_NotFound;
}

int Dbgcpp_DeclSpecIsDefinition(const Dbg_DeclSpec *decl) {
  if (!decl || !decl->item) return 0;
  Dbg_DeclItem *item = decl->item;
  if (is_procedure(item)) {
    uint32_t entry = static_cast<const DbgProcItem *>(item)->entry;
    // Both 0 and 0xFFFFFFFF stand for a procedure without code, which makes it a declaration only.
    return entry != 0 && entry != 0xFFFFFFFFu ? 1 : 0;
  }
  if (item->kind == DbgDecl_ClassScope) {
    const Dbg_Block *block = dbg_hl_block_of(item);
    // A class counts as defined once its block holds at least one declaration or procedure. A
    // class scope without a block is only declared.
    return block && (block->declarations || block->procedures) ? 1 : 0;
  }
  return 0;
}

int Dbgcpp_AttrOfDeclSpec(const Dbg_DeclSpec *decl, int mask) {
  if (!decl || !decl->item) return 0;
  const Dbg_DeclItem *item = decl->item;
  // The C procedure bit is never taken from the stored flags. It is cleared here and set again
  // only for a procedure whose source file is in C.
  uint32_t attributes = item->flags & ~uint32_t(DbgDeclAttr_CProcedure);
  if (is_procedure(item)) {
    const Dbg_SourceFile *file = static_cast<const DbgProcItem *>(item)->file;
    if (file && file->language == kLanguageC) attributes |= DbgDeclAttr_CProcedure;
  }
  return int(attributes & uint32_t(mask));
}

int Dbgcpp_EntriesOfDeclSpec(const Dbg_DeclSpec *decl, Dbgcpp_AddressProc *proc, void *arg) {
  if (!decl || !decl->item || decl->item->kind != DbgDecl_Procedure || !proc) return ErrMess_NotFound;
  DbgProcItem *procedure = static_cast<DbgProcItem *>(decl->item);
  // Without a code address of its own the procedure is not found, even if copies of it exist.
  if (procedure->entry == 0xFFFFFFFFu) return ErrMess_NotFound;
  std::vector<uint32_t> others;
  // The entries of the copies are gathered first and reported afterwards, so the client's
  // procedure never runs during the walk. The lambda captures nothing, and the vector reaches it
  // through the void pointer.
  dbg_hl_each_copy(
      procedure,
      [](DbgProcItem *copy, void *entries) {
        static_cast<std::vector<uint32_t> *>(entries)->push_back(copy->entry);
      },
      &others);
  // Sorting must come first, because std::unique drops only neighbouring duplicates.
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());
  proc(arg, 0, procedure->entry);
  // The procedure's own entry has already been reported. With entry 0x8100 and copies at 0x8300,
  // 0x8100, 0x8200 and 0x8300 the client gets 0x8100, 0x8200 and 0x8300, each once.
  for (uint32_t entry : others)
    if (entry != procedure->entry && entry != 0xFFFFFFFFu) proc(arg, 0, entry);
  return 0;
}

int Dbgcpp_ExtentOfDeclSpec(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl,
                            uint32_t *start, int32_t *size) {
  return dbg_hl_extent_of_decl(state, env, decl, start, size);
}

int Dbgcpp_EnumerateMembers(DbgProcessorState *state, const Dbg_DeclSpec *decl, Dbgcpp_MemberProc *proc, void *arg) {
  if (!decl || !decl->item || decl->item->kind != DbgDecl_ClassScope) return ErrMess_NotFound;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &decl->item->type);
  // The range test relies on the aggregate sorts lying next to each other, from structure to
  // union. A pointer to a class is refused.
  if (type.pointer_depth != 0 || type.sort < DbgSort_Structure || type.sort > DbgSort_Union) return ErrMess_NotFound;
  const DbgAggregateRecord *aggregate = static_cast<const DbgAggregateRecord *>(dbg_type_record(type));
  // A type without a record has no members to report, and the call still succeeds.
  for (int32_t i = 0; aggregate && i < aggregate->member_count; ++i) {
    const DbgMemberRecord *member = aggregate->members[i];
    // The member named __VPTR is held back from the client. Members without a name are reported,
    // so the name is tested before it is compared.
    if (!member || (member->name && strcmp(member->name, "__VPTR") == 0)) continue;
    Dbgcpp_MemberDescription description = {member->name, member->byte_offset, member->type, decl->item->table,
                                            decl->item};
    // The description lives only for this call, so a client that needs it later must copy it. An
    // answer other than 0 ends the listing and becomes the result.
    int answer = proc(state, nullptr, &description, DbgDecl_Variable, 0, arg);
    if (answer != 0) return answer;
  }
  return 0;
}

int Dbgcpp_VarInScope(void *, const Dbg_DeclSpec *decl, const Dbg_Environment *env) {
  if (!decl || !decl->item || !env) return 0;
  const Dbg_DeclItem *item = decl->item;
  // Scopes are compared by address within one table, so a declaration of another table is out of
  // scope at once.
  if (item->table != env->table) return 0;
  const Dbg_Block *scope = item->scope;
  // A declaration of the table's own scope is seen everywhere in the table.
  if (!scope || dbg_hl_is_root(scope->owner)) return 1;
  // Walks outwards from the environment's block. The declaration is in scope only if its own block
  // is the current one or encloses it.
  for (const Dbg_Block *block = env->block; block; block = block->enclosing) {
    if (block != scope) continue;
    // A variable comes into scope at its offset into the block.
    if (item->kind == DbgDecl_Variable) {
      // With a block at 0x8000 and a scope_start of 0x10, the variable is seen from address 0x8010
      // on.
      uint32_t from = scope->start + static_cast<const DbgVarItem *>(item)->scope_start;
      if (env->address < from) return 0;
    }
    return 1;
  }
  return 0;
}

int Dbgcpp_BetterDeclaration(DbgProcessorState *state, Dbg_DeclItem *best, Dbg_DeclItem *candidate) {
  if (!best || !candidate) return 0;
  return dbg_dec_better_decl(state, best, candidate);
}

// The blocks of the readers hold no frame offset of their own (a block's
// variables are placed relative to their procedure's frame), so a variable's
// frame offset is its own.  A variable outside every procedure, or one with
// static storage, is static.
int Dbgcpp_GetVariableScope(DbgProcessorState *state, const char *text, Dbg_Environment *env, int *is_static,
                            int *frame_offset, int *frame, int *in_register, int *register_number) {
  if (!state || !text || !env) return ErrMess_NotFound;
  // The parser is given a writable copy with its ending null, so the client's text is not touched.
  std::vector<char> copy(text, text + strlen(text) + 1);
  Dbg_Expr *tree = nullptr;
  // The nodes are taken from the heap so that this function can free the tree itself, which it
  // does on the failing path too.
  if (Dbg_ParseExpr(state, env, copy.data(), nullptr, &tree, DbgParse_HeapNodes) != 0 || !tree) {
    if (tree) Dbg_FreeExpr(tree);
    return ErrMess_NotFound;
  }
  Dbg_DeclItem *item = nullptr;
  Dbg_Environment found = {};
  int result = Dbg_ExprToVar(tree, &item, &found);
  // The tree is no longer needed once the item is found: what follows reads the declaration and
  // not the nodes.
  Dbg_FreeExpr(tree);
  if (result != 0 || !item || item->kind != DbgDecl_Variable) return ErrMess_NotFound;
  const DbgVarItem *variable = static_cast<const DbgVarItem *>(item);
  uint32_t kind = variable->storage & DbgStorage_KindMask;
  bool is_static_storage = kind == DbgStorage_Static || kind == DbgStorage_StaticAddress;
  // Both conditions matter: a static variable inside a procedure also has no place in a frame. All
  // the other outputs are set to 0, so none is left undefined.
  if ((variable->storage & DbgScope_Mask) != DbgScope_InProcedure || is_static_storage) {
    *is_static = 1;
    *frame_offset = *frame = *in_register = *register_number = 0;
    return 0;
  }
  FramePlace place = frame_place_of(variable);
  // Stepping to the previous frame changes the environment it is given, so the step is made on a
  // copy. If there is no previous frame the frame address is given as 0.
  Dbg_Environment caller = *env;
  *is_static = 0;
  *frame_offset = place.offset;
  *frame = Dbg_PrevFrame(state, &caller) == 0 ? int(caller.frame_address) : 0;
  *in_register = place.in_register;
  *register_number = place.register_number;
  return 0;
}

// None of the toolbox's readers keeps browse information, so there is no
// reader to pass a request to.
int Dbgcpp_GetBrowseInfo(void *, const Dbg_DeclSpec *, void *, void *) { return 0; }

int Dbgcpp_GetArrayLength(DbgProcessorState *state, const Dbg_Value *value, int *length) {
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &value->type);
  const DbgArrayRecord *array = type.sort == DbgSort_Array && type.pointer_depth == 0
                                    ? static_cast<const DbgArrayRecord *>(dbg_type_record(type))
                                    : nullptr;
  // A value that is not an array is told by length -1 and not by the result, which is 0 on every
  // path.
  if (!array) {
    *length = -1;
    return 0;
  }
  int32_t lower = 0;
  int32_t upper = 0;
  // A lower bound that cannot be worked out is taken as 0, whereas an unknown upper bound gives
  // length 1.
  if (dbg_array_lower_bound(state, array, &lower) != 0) lower = 0;
  // The value's count goes in with the request for the upper bound. Both bounds are inclusive, so
  // 0 to 9 gives length 10.
  if (dbg_array_upper_bound(state, array, value->count, &upper) != 0) {
    *length = 1;
    return 0;
  }
  *length = int(upper - lower + 1);
  return 0;
}

}  // extern "C"
