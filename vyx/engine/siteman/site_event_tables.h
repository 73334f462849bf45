// The tables of the notification paths: what a text view does with each
// site event code, and which bars a register or memory write refreshes, in
// order, for each kind of engine item.
#ifndef VYX_ENGINE_SITEMAN_SITE_EVENT_TABLES_H
#define VYX_ENGINE_SITEMAN_SITE_EVENT_TABLES_H

#include "quillet.h"

class ITextView;

// A text view's action for a site event (SITE_ExecutionState is the
// execution-context update, done by the site manager itself).
struct TextViewEvent {
  int code;
  void (*action)(ITextView *view, CDBE_Param data);
};
extern const TextViewEvent kTextViewEvents[];
extern const int kTextViewEventCount;
// The action of a code, or null when the views do nothing with it.
const TextViewEvent *FindTextViewEvent(int code);

// One refresh of a register or memory write: SITE_Update to the bars of a
// unit's processor-view kind or to a system view, with the current unit's
// engine thread as data, or with the item's address.
struct RefreshStep {
  bool system_view;  // a system view index, else a unit's processor-view kind
  int index;
  bool address_data;  // the item's address as data, else the engine thread
  bool skip_nested;   // bars inside a request of their own view control are skipped
};
struct RefreshRow {
  int item_kind;  // the engine item's class tag
  const RefreshStep *steps;
  int step_count;
  bool memory_on_address;  // then the memory refreshes when the item's address is valid (flag 0x100)
};
// The memory refreshes (the unit's Memory bars and its Memory Locate bar).
extern const RefreshStep kMemoryRefresh[];
extern const int kMemoryRefreshCount;
// The row of an item kind, or null when a write of that kind refreshes
// nothing.
const RefreshRow *FindRefreshRow(int item_kind);

#endif
