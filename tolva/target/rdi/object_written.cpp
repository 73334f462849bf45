// The announcement of a written object to the controller's object-write
// procedures: after every store into target memory, a register or a debugger
// variable.
#include "dbg_callback.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

struct ObjectWrittenCall {
  DbgProcessorState *state;
  const Dbg_WrittenObject *object;
};

int call_object_write(const DbgCallbackEntry *entry, void *context) {
  const ObjectWrittenCall *call = static_cast<const ObjectWrittenCall *>(context);
  reinterpret_cast<Dbg_ObjectWriteProc *>(entry->proc)(call->state, entry->arg, call->object);
  return 0;
}

}  // namespace

extern "C" int Dbg_ObjectWritten(DbgProcessorState *state, const Dbg_WrittenObject *object) {
  if (!state || !state->controller) return 0;
  ObjectWrittenCall call = {state, object};
  dbg_callback_call_each(&state->controller->on_object_write, call_object_write, &call);
  return 0;
}
