// Adding the target-described variables: the descriptions of the agent and
// of each module, the name and type of each variable, and its entry into
// the "$" table with the table entry's index as its accessor argument.
#include "target_variables.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "dbg_errors.h"
#include "dbgread.h"
#include "debugger_variables_internal.h"
#include "invariant.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "symtab.h"

namespace {

// Asks the target which variables it has and enters them into the "$" table.
// dbg_add_target_variables first drops the earlier set, then handles the agent and the modules
// that answer the presence query: tgtvar_fetch gets one block of descriptions, and
// tgtvar_add_symbol turns each into a table entry, a name, a type and a symbol whose accessor
// argument is the entry's index. Entries point into the description blocks, so these stay with the
// controller or processor state until the set is freed. Text buffers come from the symbol table
// instead.
const char kAciCommand[] = "aci_command";

int level_info(DbgProcessorState *state, int level, unsigned code, void *arg1, void *arg2) {
  // The agent is asked through the controller, so at that level it does not matter which of its
  // states is passed.
  return level == TgtVarLevel_Agent ? dbg_rdi_agent_info(state->controller, code, arg1, arg2)
                                    : dbg_rdi_info_nohook(state, code, arg1, arg2);
}

bool answers_present(DbgProcessorState *state, int level) {
  uint32_t scratch[2] = {0, 0};
  return level_info(state, level, RDIInfo_TargetVarsPresent, &scratch[0], &scratch[1]) == 0;
}

int32_t states_of_task(const DbgProcessorState *state) {
  int32_t count = 0;
  for (const DbgProcessorState *each = state->task->first_state; each; each = each->next) ++count;
  return count;
}

// A module's variable in a task of several modules carries the module's
// name (blanks, tabs and newlines made underscores) and "$" in front.
std::string composed_name(const DbgProcessorState *state, const uint8_t *description, int level) {
  std::string name;
  if (level == TgtVarLevel_Module && states_of_task(state) > 1) {
    // Bounded by the array size as well, since the name may fill it without a terminator. A module
    // "my core" and a variable "mode" give "my_core$mode".
    for (const char *c = state->name; c < state->name + DbgDeviceNameSize && *c; ++c)
      name += (*c == ' ' || *c == '\t' || *c == '\n') ? '_' : *c;
    name += '$';
  }
  const char *own = reinterpret_cast<const char *>(description);
  name.append(own, strnlen(own, TgtVarDesc_NameLength));
  return name;
}

bool names_aci_command(const uint8_t *description) {
  const char *own = reinterpret_cast<const char *>(description);
  // Looks at the variable's own name, without the module prefix. The terminator of kAciCommand is
  // not counted, so the length must be 11.
  size_t length = strnlen(own, TgtVarDesc_NameLength);
  return length == sizeof kAciCommand - 1 && memcmp(own, kAciCommand, length) == 0;
}

// The aci_command variable is reached by its composed name while that fits
// the short-cut text; a longer name leaves no short-cut.
void set_aci_shortcut(DbgController *controller, const std::string &name) {
  controller->variables.aci_command[0] = '\0';
  // Room is needed for the '$' and the terminator: an 11-character name takes 13 bytes. The text
  // was emptied first, so returning here leaves it empty.
  if (name.size() + 1 >= DbgAciCommandSize) return;
  controller->variables.aci_command[0] = '$';
  memcpy(controller->variables.aci_command + 1, name.c_str(), name.size() + 1);
}

// The number shown through a text: an enumeration whose one enumerator is
// named by a buffer the accessor fills with the value's text.
bool make_shown_as_text_type(Dbg_SymTable *table, const char *name, uint32_t text_length, Dbg_TypeSpec *type) {
  // The extra byte holds the terminator; tgtvar_type keeps out UINT32_MAX, for which the sum would
  // wrap to 0.
  char *text = static_cast<char *>(symtab_alloc(table, text_length + 1));
  DbgEnumeratorItem *enumerator = static_cast<DbgEnumeratorItem *>(symtab_alloc(table, sizeof(DbgEnumeratorItem)));
  Dbg_DeclItem **enumerators = static_cast<Dbg_DeclItem **>(symtab_alloc(table, sizeof(Dbg_DeclItem *)));
  DbgEnumerationRecord *record =
      static_cast<DbgEnumerationRecord *>(symtab_alloc(table, sizeof(DbgEnumerationRecord)));
  const char *pooled_name = dbgread_pool_string(table, name);
  if (!text || !enumerator || !enumerators || !record || !pooled_name) return false;
  enumerator->table = table;
  enumerator->kind = DbgDecl_Enumerator;
  // The accessor later rewrites this buffer and the enumerator's value, so the enumerator's name
  // is the text last read from the target.
  enumerator->name = text;
  enumerator->type = dbg_primitive_type(DbgPrim_UnsignedInt);
  enumerators[0] = enumerator;
  *record = DbgEnumerationRecord{DbgPrim_UnsignedInt, pooled_name, 1, enumerators};
  *type = dbg_type_of(DbgSort_Enumeration, 0, reinterpret_cast<uintptr_t>(record));
  return true;
}

}  // namespace

int tgtvar_type(Dbg_SymTable *table, DbgTargetVarEntry *entry, const char *name, Dbg_TypeSpec *type) {
  bool text = tgtvar_field(entry->description, TgtVarDesc_TextFlag) == 1;
  bool shown_as_text = tgtvar_field(entry->description, TgtVarDesc_ShownAsText) == 1;
  uint32_t length = tgtvar_text_length(entry->description);
  // ShownAsText counts just together with the text flag; set alone, the variable is a plain
  // number.
  if (text && shown_as_text) {
    if (length == UINT32_MAX || !make_shown_as_text_type(table, name, length, type)) return ErrMess_OutOfStore;
    entry->kind = TgtVarKind_ShownAsText;
  } else if (text) {
    // One byte beyond the longest text keeps whatever the agent writes ended.
    entry->text = length == UINT32_MAX ? nullptr : static_cast<char *>(symtab_alloc(table, length + 1));
    if (!entry->text) return ErrMess_OutOfStore;
    *type = dbg_primitive_type(DbgPrim_String);
    entry->kind = TgtVarKind_Text;
  } else {
    *type = dbg_primitive_type(DbgPrim_UnsignedInt);
    entry->kind = TgtVarKind_Number;
  }
  return 0;
}

int tgtvar_add_symbol(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *description, int level) {
  DbgController *controller = state->controller;
  int32_t index = 0;
  int result = tgtvar_make_entry(controller, description, level, &index);
  if (result != 0) return result;
  DbgTargetVarEntry *entry = tgtvar_entry(controller, index);

  std::string name = composed_name(state, description, level);
  if (names_aci_command(description)) set_aci_shortcut(controller, name);
  // A longer name is cut to what the entry holds.
  size_t kept = name.size() < TgtVarNameSize ? name.size() : TgtVarNameSize - 1;
  memcpy(entry->name, name.c_str(), kept);
  entry->name[kept] = '\0';

  Dbg_TypeSpec type;
  // Has to run before the symbol is entered: it sets the kind and text buffer by which the
  // accessor chooses its path.
  result = tgtvar_type(table, entry, entry->name, &type);
  if (result != 0) return result;
  return dbgvar_enter(table, state, entry->name, type, tgtvar_access, uintptr_t(index));
}

int tgtvar_fetch(DbgProcessorState *state, int level, uint8_t **descriptions, uint32_t *count) {
  *descriptions = nullptr;
  *count = 0;
  RDITargetVarGroup group = {};
  int result = level_info(state, level, RDIInfo_TargetVarCount, nullptr, &group);
  if (result != 0) return result;
  if (group.variable_count == 0) return 0;
  // Keeps the block's size within 32 bits: at 228 bytes each, 18837575 descriptions pass and one
  // more fails.
  if (group.variable_count > UINT32_MAX / TgtVarDesc_Size) return ErrMess_OutOfStore;
  uint8_t *block = static_cast<uint8_t *>(calloc(group.variable_count, TgtVarDesc_Size));
  if (!block) return ErrMess_OutOfStore;
  result = level_info(state, level, RDIInfo_TargetVarDescriptions, nullptr, block);
  // On failure the block is freed here; on success it passes to the caller.
  if (result != 0) {
    free(block);
    return result;
  }
  *descriptions = block;
  *count = group.variable_count;
  return 0;
}

int tgtvar_add_module(DbgProcessorState *state, Dbg_SymTable *table, int level) {
  uint8_t *descriptions = nullptr;
  uint32_t count = 0;
  int result = tgtvar_fetch(state, level, &descriptions, &count);
  if (result != 0) return result;
  uint8_t **array = level == TgtVarLevel_Agent ? &state->controller->variables.agent_target_var_descriptions
                                               : &state->variables.target_var_descriptions;
  // An old block is replaced only after a successful fetch. The new one is stored before the loop,
  // so that it has an owner even when adding a variable fails.
  free(*array);
  *array = descriptions;
  // One failure does not end the loop, and the next description's result takes its place.
  for (uint32_t i = 0; i < count; ++i)
    result = tgtvar_add_symbol(state, table, descriptions + size_t(TgtVarDesc_Size) * i, level);
  return result;
}

int dbg_add_target_variables(DbgProcessorState *state, Dbg_SymTable *table) {
  if (!QOR_INVARIANT(state && state->task && state->controller)) return ErrMess_Internal;
  // What an earlier "$" table described goes with it.
  dbg_free_target_variables(state);
  state->controller->variables.aci_command[0] = '\0';
  int result = 0;
  // A failure at the agent's level does not stop the modules, and the first module that answers
  // replaces its result.
  if (answers_present(state, TgtVarLevel_Agent)) result = tgtvar_add_module(state, table, TgtVarLevel_Agent);
  for (DbgProcessorState *each = state->task->first_state; each; each = each->next) {
    if (!answers_present(each, TgtVarLevel_Module)) continue;
    result = tgtvar_add_module(each, table, TgtVarLevel_Module);
    // Unlike within a level, a failing module ends the work, so its result is what the caller
    // gets.
    if (result != 0) break;
  }
  return result;
}
