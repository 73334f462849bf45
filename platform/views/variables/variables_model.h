// The plain logic of the Variables view: what each site event asks of the
// view, and the reading of the variables of the unit's current context
// through the router.  No window calls: the control (variables_control.h)
// shows the values in a variable list of the list library.
#ifndef PLATFORM_VIEWS_VARIABLES_VARIABLES_MODEL_H
#define PLATFORM_VIEWS_VARIABLES_VARIABLES_MODEL_H

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine_threads.h"
#include "quillet.h"

// What the view does on a site event.
enum class VariablesAction {
  None,     // the event is not the view's
  Rebuild,  // the context or the stop changed: the values are read anew
  Update,   // a register or memory write: the shown values are re-evaluated
  Clear     // the image went: nothing to show
};
VariablesAction VariablesActionFor(int code);

// The thread an event is about: its data word when it is a live engine
// thread, otherwise the view's own.
CDBE_Thread *ThreadOfEvent(LONG_PTR data, CDBE_Thread *own);

// A router request: code and the four-word block.
using RouterSender = std::function<void(long code, LONG_PTR block)>;

// The variables of the thread's current context (its selected stack entry,
// or where the thread stands): one children request (REQ_GetChildren) for
// the thread's variable scope.  Answers the request's status (1566 when
// nobody answered; the router's failure status otherwise) and the values in
// the order the router gave them.  The values stay the engine's.
long ReadContextVariables(const RouterSender &send, CDBE_Thread *thread, std::vector<CDBE_Value *> &values);

// The engine values the view was handed, each known by its handle number:
// the engine lets a stop's values go before the view hears of the stop, and
// a newer object may then take an old value's address, so a value counts as
// alive only while its handle still names that address.
class HandedValues {
 public:
  void Note(const CQuillet *value);
  // Notes every value of a list the router filled.
  void NoteAll(const CDBEC_List *list);
  // Whether the value at this address is still the one handed over; an
  // address never noted counts as alive when it is a live object at all.
  bool IsAlive(const void *address) const;
  void Forget(const void *address) { m_handles.erase(address); }
  void Clear() { m_handles.clear(); }

 private:
  std::unordered_map<const void *, unsigned long> m_handles;
};

#endif
