// Add Register without windows: the tree of register banks and registers
// the dialog shows for one unit or for every unit, and the row that Add
// makes of the selected item.
#ifndef VYX_SHELL_DIALOGS_REGISTER_TREE_H
#define VYX_SHELL_DIALOGS_REGISTER_TREE_H

#include <memory>
#include <string>
#include <vector>

namespace vyx_dialogs {

// A register bank of a processor's default thread, in the thread's order.
struct BankSource {
  std::string name;
  const void *bank;                // the engine bank
  std::vector<std::string> names;  // its registers' names
  std::vector<const void *> registers;
};

// A unit as the tree sees it: its name, its processor's type and the banks
// of that processor; has_processor false for a unit without one.
struct UnitSource {
  std::string name;
  const void *unit;
  bool has_processor = true;
  long processor_type = 0;
  std::vector<BankSource> banks;
};

enum class RegisterItemKind { kUnit, kBank, kRegister };

struct RegisterItem {
  RegisterItemKind kind;
  std::string text;
  const void *data;  // the unit, the engine bank or the engine register
  std::vector<RegisterItem> children;
};

// The items under one parent for a processor's banks: "User" becomes the
// "User/System" item, inserted first, and the insertion point of the banks
// after it; "System" joins the User/System item when there is one, else
// gets an item of its own placed as any other bank (the User/System item's
// data then becomes the System bank); "Current" is inserted first; any
// other bank after the insertion point, which it becomes, or last.
std::vector<RegisterItem> BankItems(const std::vector<BankSource> &banks);

// The whole tree: the unit's banks at the root (unit mode), or one root
// item for every unit that has a processor with its banks below it.
std::vector<RegisterItem> RegisterTree(const std::vector<UnitSource> &units, bool all_units);

// The row Add makes: none, a register row (not expandable) or a bank row
// (expandable), for a unit, with the unit item's text in all-units mode and
// the type of that unit's processor.
struct RegisterRow {
  enum Kind { kNone, kRegister, kBank } kind = kNone;
  const void *object = nullptr;  // the engine register or bank
  const void *unit = nullptr;
  std::string text;  // the unit item's text; empty in unit mode
  long processor_type = 0;
};

// The selected item as a path of indices from the root (empty: nothing
// selected).  In unit mode the dialog's unit is units[0].
RegisterRow RowToAdd(const std::vector<RegisterItem> &tree, const std::vector<UnitSource> &units, bool all_units,
                     const std::vector<int> &selection);

}  // namespace vyx_dialogs

#endif
