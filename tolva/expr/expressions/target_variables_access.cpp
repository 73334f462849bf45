// The accessor of the target-described variables: values and texts read and
// written through the agent (agent-level variables) or the bound module,
// and the text of a number shown through one.
#include <string.h>

#include "dbg_errors.h"
#include "debugger_variables_internal.h"
#include "invariant.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_variables.h"

namespace {

const char kUnknownText[] = "???";

struct Request {
  DbgProcessorState *state;
  const DbgTargetVarEntry *entry;

  // Every request names the variable by its number.
  int operator()(unsigned code, void *arg2) const {
    void *number =
        reinterpret_cast<void *>(uintptr_t(uint32_t(tgtvar_field(entry->description, TgtVarDesc_Number))));
    return entry->level == TgtVarLevel_Agent ? dbg_rdi_agent_info(state->controller, code, number, arg2)
                                             : dbg_rdi_info_nohook(state, code, number, arg2);
  }
};

int access_text(const Request &request, int direction, void *location, void *immediate) {
  if (direction != DbgAccess_Read) {
    const char *text = dbgvar_written_text(immediate);
    return request(RDIInfo_WriteCoreString, const_cast<char *>(text));
  }
  char *buffer = request.entry->text;
  // A text variable has its buffer from the moment it is entered (tgtvar_type).
  if (!QOR_INVARIANT(buffer)) return ErrMess_Internal;
  int result = request(RDIInfo_ReadCoreString, buffer);
  buffer[tgtvar_text_length(request.entry->description)] = '\0';
  dbgvar_give_text(location, buffer);
  return result;
}

// The enumerator takes the value and the value's text; without a text (or a
// value) it reads "???".
void show_through_text(const Request &request, const Dbg_TypeSpec &type, uint32_t value, bool value_known) {
  if (type.pointer_depth != 0 || type.sort != DbgSort_Enumeration) return;
  const DbgEnumerationRecord *record = static_cast<const DbgEnumerationRecord *>(dbg_type_record(type));
  if (!record || record->count < 1 || !record->enumerators || !record->enumerators[0]) return;
  DbgEnumeratorItem *enumerator = static_cast<DbgEnumeratorItem *>(record->enumerators[0]);
  enumerator->value = int32_t(value);
  char *text = const_cast<char *>(enumerator->name);
  uint32_t length = tgtvar_text_length(request.entry->description);
  if (request(RDIInfo_ReadCoreString, text) != 0 || !value_known) {
    memset(text, 0, length);
    strncpy(text, kUnknownText, length);
  }
  text[length] = '\0';
}

int access_number(const Request &request, int direction, void *location, void *immediate) {
  int result = 0;
  uint32_t word = 0;
  if (direction == DbgAccess_Read) {
    word = dbgvar_location_word(location);
    result = request(RDIInfo_ReadCoreValue, &word);
  } else {
    word = dbgvar_written_word(immediate);
    result = request(RDIInfo_WriteCoreValue, &word);
  }
  if (request.entry->kind == TgtVarKind_ShownAsText)
    show_through_text(request, dbgvar_type(location), word, result == 0);
  if (direction == DbgAccess_Read) dbgvar_give_word(location, word);
  return result;
}

}  // namespace

int tgtvar_access(DbgProcessorState *state, int direction, void *location, void *immediate) {
  int32_t index = int32_t(dbgvar_argument(location));
  const DbgTargetVarEntry *entry = index > 0 && state ? tgtvar_entry(state->controller, index) : nullptr;
  if (!entry) return ErrMess_NotFound;
  Request request{state, entry};
  if (entry->kind == TgtVarKind_Text) return access_text(request, direction, location, immediate);
  return access_number(request, direction, location, immediate);
}
