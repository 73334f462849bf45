// Callback lists: the registrations of procedures to be told of toolbox
// events, kept in registration order in the controller.
#ifndef TOLVA_DBG_CALLBACK_H
#define TOLVA_DBG_CALLBACK_H

struct DbgProcessorState;

// Procedures of every list are kept in this one form and called through the
// signature their list gives.
typedef void (*DbgCallbackProc)(void);

struct DbgCallbackEntry {
  DbgCallbackEntry *next;
  DbgCallbackProc proc;  // null once removed while the list was being called
  void *arg;
};

// A list, its entries in registration order.  While the list is being
// called, removed entries are only marked and are unlinked once the
// outermost call of the list has ended, so that a procedure may remove
// itself or another one.
struct Dbg_CallbackList {
  DbgCallbackEntry *head;
  int calling;  // depth of calls of this list in progress
  int removed;  // entries marked removed during those calls
};

// Appends a pair; a pair already in the list is ignored.  0, or 0x1005.
int dbg_callback_add(Dbg_CallbackList *list, DbgCallbackProc proc, void *arg);
// Removes the first entry of that procedure whose argument is equal (any
// argument when arg is null).  0, or 0x101A when none matches.
int dbg_callback_remove(Dbg_CallbackList *list, DbgCallbackProc proc, void *arg);

// Calls `call` for each live entry in registration order, taking the next
// entry after the call returns; a non-zero answer of `call` stops the walk
// and is returned.  0 when every entry was called.
typedef int DbgCallbackVisit(const DbgCallbackEntry *entry, void *context);
int dbg_callback_call_each(Dbg_CallbackList *list, DbgCallbackVisit *call, void *context);

// Unlinks and frees every entry.
void dbg_callback_clear(Dbg_CallbackList *list);

// Takes the first entry off the list (null when empty); the caller frees it.
DbgCallbackEntry *dbg_callback_pop(Dbg_CallbackList *list);

#endif
