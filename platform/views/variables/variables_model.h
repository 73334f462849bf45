// The plain logic of the Variables view: what each site event asks of the
// view, and the reading of the variables of the unit's current context
// through the router.  No window calls: the control (variables_control.h)
// shows the values in a variable list of the list library.
#ifndef PLATFORM_VIEWS_VARIABLES_VARIABLES_MODEL_H
#define PLATFORM_VIEWS_VARIABLES_VARIABLES_MODEL_H

#include <functional>
#include <map>
#include <string>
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

// What the view showed of one context (a procedure's frame), so that a
// value that changed since the last stop is told apart at every level:
// each value read, a variable or a member of an opened one, by its path of
// names from its variable down, with its data and text.  A reading of the
// same context again compares with what the last one showed; a reading of
// another context has nothing to compare with.
class ShownValues {
 public:
  // The key of the thread's current context: the procedure of its selected
  // stack entry, or of its innermost one.
  static std::string ContextOf(CDBE_Thread *thread);

  // A new reading of the variables of a context: what was noted so far
  // becomes what was shown before when the context is the same.
  void BeginReading(const std::string &context);
  // A value read: a variable (no parent) or a member of a value noted
  // before (its parent).  Noted again, its data and text are renewed.
  void Note(const void *parent, const CDBE_Value *value);
  // A noted value read again (a register or memory write): what it shows
  // now is what this reading showed.
  void Renew(const CDBE_Value *value);
  // Notes every member of a list the router filled for a parent.
  void NoteMembers(const void *parent, const CDBEC_List *members);
  // The path of a noted value; empty when it was not noted.  The value is
  // looked up, not read: it may be one the engine has let go.
  std::string PathOf(const void *value) const;
  // Whether a noted value differs from what the last reading of the same
  // context showed at its path (false when that showed nothing there).
  bool Changed(const CDBE_Value *value) const;

 private:
  struct Shown {
    unsigned long long data;
    std::string text;
  };
  std::string m_context;
  std::map<std::string, Shown> m_before, m_now;
  std::unordered_map<const void *, std::string> m_paths;
};

#endif
