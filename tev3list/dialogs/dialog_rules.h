// The rules behind the two dialogs of the list library, kept apart from the
// windows so that they can be checked on their own: the Array Expansion
// dialog's proposal, clamp and validation, and the order of the Default
// Display Options tree.
#ifndef TEV3LIST_DIALOGS_DIALOG_RULES_H
#define TEV3LIST_DIALOGS_DIALOG_RULES_H

#include <string>
#include <vector>

#include "tev3list_api.h"
#include "tev3list_res.h"

namespace tev3list {

// ------------------------------------------------------------------ Array Expansion
// A list holds at most this many items; what is left of it bounds a range.
constexpr int kListCapacity = 30000;
// A range shows fewer than this many elements.
constexpr int kElementLimit = 4096;

// What DoArrayExpansionDialog does before any window opens.
enum class ArrayExpansionPlan {
  no_dialog,    // few enough elements and no bounds set: expand as it is (answer 0)
  no_capacity,  // the list is full: the capacity message once, answer 2
  ask,          // run the dialog
};

// The dialog's fields after the set-up.
struct ArrayExpansionSetup {
  int start;      // first element proposed
  int end;        // last element proposed
  int highest;    // element count - 1
  int available;  // list items still free
};

// first and last are the value's expansion bounds (-1 when not set), count
// its element count, threshold the host's answer to REQ_ArrayExpansionLimit and
// itemsInList the items the list holds now.
TEV3LIST_API ArrayExpansionPlan PlanArrayExpansion(int first, int last, int count, int threshold, int itemsInList);

// The set-up with its clamp: start is the first bound (0 when not set), end
// the last bound or threshold elements from start, cut to kElementLimit
// elements and to the available items.
TEV3LIST_API ArrayExpansionSetup SetUpArrayExpansion(int first, int last, int count, int threshold, int itemsInList);

// "Expand All" is offered only when every element fits the limits.
TEV3LIST_API bool ExpandAllAllowed(int highest, int available);

// The outcome of the dialog's validation, checked in the dialog's order.
struct ArrayExpansionCheck {
  enum Failure {
    ok,
    start_range,  // start is not from 0 to highest
    end_range,    // end is not from start to highest
    capacity,     // more elements than list items left ("Warning" box)
    too_many,     // kElementLimit elements or more ("Warning" box)
  };
  Failure failure;
  int field;     // the control id of the field that failed (0 when ok)
  int argument;  // the number the "Warning" text shows (capacity, too_many)
  // The string of the "Warning" text (0 for the range checks, whose text is
  // the framework's own).
  TEV3LIST_API unsigned message_id() const;
};
TEV3LIST_API ArrayExpansionCheck CheckArrayExpansion(int start, int end, int highest, int available);

// ------------------------------------------------------------------ format tree
// One format a display-format control offers.
struct FormatEntry {
  std::string label;
  std::string group;  // empty: none
  int size;
  unsigned format_id;
};

// One item of the tree: size items ("Size %d") and group items carry format 0.
struct FormatTreeItem {
  std::string label;
  unsigned format_id;
  std::vector<FormatTreeItem> children;
};

// The tree in the dialog's order: sizes ascending (size 0 at the top level
// itself, others under "Size %d"), under each size its entries without group
// in enumeration order, then its groups by name (byte order), each with its
// entries in enumeration order.
TEV3LIST_API std::vector<FormatTreeItem> BuildFormatTree(const std::vector<FormatEntry> &entries);

}  // namespace tev3list

#endif
