// Variables and type names entered into tables other than by the debug
// readers: the debugger's own symbols, the registers the module kinds
// declare, and the base type names of the processor's "#" table.
#include <string.h>

#include "dbg_errors.h"
#include "dbgread.h"
#include "decl_api.h"
#include "symtab.h"
#include "target_records.h"
#include "tolva/target.h"
#include "type_records.h"

namespace {

// The {accessor procedure, accessor argument, processor state} triple an
// accessor-bound variable's first location word points to.
struct AccessorTriple {
  DbgAccessorProc *accessor;
  uintptr_t argument;
  DbgProcessorState *state;
};

struct BaseTypeName {
  const char *name;
  int32_t code;
};

// "int", "long" and "signed" share one primitive code, so their types cannot tell them apart;
// their items can.
const BaseTypeName kBaseTypeNames[] = {
    {"void", DbgPrim_Void},     {"char", DbgPrim_Char},  {"short", DbgPrim_Short},          {"int", DbgPrim_Int},
    {"long", DbgPrim_Int},      {"signed", DbgPrim_Int}, {"unsigned", DbgPrim_UnsignedInt}, {"float", DbgPrim_Float},
    {"double", DbgPrim_Double},
};

// Takes the triple from the table's own storage and gives its address as a location word; 0 means
// that the storage ran out.
uintptr_t new_triple(Dbg_SymTable *table, DbgAccessorProc *accessor, uintptr_t argument, DbgProcessorState *state) {
  AccessorTriple *triple = static_cast<AccessorTriple *>(symtab_alloc(table, sizeof(AccessorTriple)));
  if (!triple) return 0;
  *triple = AccessorTriple{accessor, argument, state};
  return reinterpret_cast<uintptr_t>(triple);
}

// Enters a variable in the table's root block under a pooled copy of the name. A missing root, a
// null name and a failed allocation all give null, which both callers report as out of store. Just
// the first location word is set here.
DbgVarItem *new_root_variable(Dbg_SymTable *table, const char *name, const Dbg_Value *descriptor, uint32_t storage,
                              uintptr_t location) {
  DbgProcItem *root = dbg_hl_root(table);
  const char *pooled = root && name ? dbgread_pool_string(table, name) : nullptr;
  DbgVarItem *item = pooled ? dbg_hl_new_var(table, pooled, &root->block, descriptor, storage) : nullptr;
  if (item) item->location[0] = location;
  return item;
}

// A device that cannot declare its registers ends the walk with its answer.
int declare_device(DbgProcessorState *, DbgProcessorState *device, void *) {
  if (device->ops.declare_registers) {
    int result = device->ops.declare_registers(device);
    if (result != 0) return result;
  }
  // The hook runs after the registers are declared, and its outcome does not end the walk.
  if (!(device->capabilities.features & DbgFeature_SystemDescription) && device->ops.unknown_kind_hook)
    device->ops.unknown_kind_hook(device, nullptr);
  return 0;
}

}  // namespace

// The value serves twice: its kind selects the storage class, and the value itself becomes the
// descriptor of the new variable.
extern "C" int Dbg_AddSymbol(Dbg_SymTable *table, const char *name, const Dbg_Value *value) {
  if (!table || !value) return ErrMess_BadValueSort;
  uint32_t storage = 0;
  uintptr_t location = value->location[0];
  switch (value->kind) {
    case DbgValue_Register:
      // A nonzero second location word marks a register that belongs to a frame rather than the
      // plain register.
      storage = value->location[1] != 0 ? DbgStorage_FrameRegister : DbgStorage_Register;
      break;
    case DbgValue_TargetMemory: storage = DbgStorage_StaticAddress; break;
    case DbgValue_DebuggerMemory: storage = DbgStorage_Debugger; break;
    case DbgValue_Accessor:
      storage = DbgStorage_Accessor;
      // An accessor value fills three location words, but the variable gets one, so the three move
      // into a triple and the word becomes its address.
      location = new_triple(table, reinterpret_cast<DbgAccessorProc *>(value->location[0]), value->location[1],
                            reinterpret_cast<DbgProcessorState *>(value->location[2]));
      if (!location) return ErrMess_OutOfStore;
      break;
    default: return ErrMess_BadValueSort;
  }
  return new_root_variable(table, name, value, storage, location) ? 0 : ErrMess_OutOfStore;
}

// With an accessor, the storage and location passed in are replaced by accessor storage and a new
// triple whose argument is 0; without one they are used as given.
int dbg_hl_add_dollar_var(DbgProcessorState *state, const char *name, DbgAccessorProc *accessor, uintptr_t location,
                          uint32_t storage, int32_t code, Dbg_PrintProc *print_proc, uintptr_t print_arg) {
  Dbg_SymTable *table = symtab_hash_table(state);
  if (!table) return ErrMess_OutOfStore;
  Dbg_Value descriptor = {};
  descriptor.type = dbg_primitive_type(code);
  descriptor.print_proc = print_proc;
  descriptor.print_arg = print_arg;
  if (accessor) {
    storage = DbgStorage_Accessor;
    location = new_triple(table, accessor, 0, state);
    if (!location) return ErrMess_OutOfStore;
  }
  return new_root_variable(table, name, &descriptor, storage, location) ? 0 : ErrMess_OutOfStore;
}

int dbg_hl_enter_base_types(DbgProcessorState *state) {
  // Devices declare their registers before the type names are entered; the first nonzero answer
  // ends the start-up step with that code.
  int declared = Dbg_EnumerateDevices(state, declare_device, nullptr);
  if (declared != 0) return declared;
  Dbg_SymTable *table = symtab_hash_table(state);
  DbgProcItem *root = dbg_hl_root(table);
  if (!root) return ErrMess_OutOfStore;
  // Collected locally and stored in the controller after the loop has entered every name, so a
  // failure halfway leaves the controller's items as they were.
  DbgBaseTypeItems kept = {};
  for (const BaseTypeName &base : kBaseTypeNames) {
    const char *name = dbgread_pool_string(table, base.name);
    Dbg_DeclItem *item =
        name ? dbg_hl_new_typename(table, name, &root->block, dbg_primitive_type(base.code), nullptr) : nullptr;
    if (!item) return ErrMess_OutOfStore;
    if (strcmp(base.name, "long") == 0) kept.long_item = item;
    if (strcmp(base.name, "signed") == 0) kept.signed_item = item;
    if (strcmp(base.name, "unsigned") == 0) kept.unsigned_item = item;
  }
  if (state->controller) state->controller->decls.base_type_items = kept;
  return 0;
}

const DbgBaseTypeItems *dbg_hl_base_type_items(const DbgController *controller) {
  // The three items are stored together, so a set long_item shows that the other two are set as
  // well.
  if (!controller || !controller->decls.base_type_items.long_item) return nullptr;
  return &controller->decls.base_type_items;
}
