// The Add Register tree and the rows of Add.
#include "register_tree.h"

namespace vyx_dialogs {

namespace {

// Turns the banks and registers of units into a tree of items, and turns a selected path in that
// tree back into the row to add. RegisterTree calls BankItems for each processor it shows, and
// AddRegisters hangs one child per register below a bank item, with an empty text where the bank
// has fewer names than registers. RowToAdd needs the same units and the same all_units value as
// the tree was built with, because the depth of a bank item depends on the mode.
void AddRegisters(RegisterItem &item, const BankSource &bank) {
  for (size_t i = 0; i < bank.registers.size(); ++i)
    item.children.push_back(
        {RegisterItemKind::kRegister, i < bank.names.size() ? bank.names[i] : std::string(), bank.registers[i], {}});
}

}  // namespace

std::vector<RegisterItem> BankItems(const std::vector<BankSource> &banks) {
  std::vector<RegisterItem> items;
  // Positions in items; -1 none.  An insertion first moves both.
  int insertion_point = -1;
  int user_system = -1;
  auto insert_first = [&](RegisterItem item) {
    items.insert(items.begin(), std::move(item));
    // The new item sits in front of both positions, so both move up by one. For User, FIQ,
    // Current, IRQ, the Current item moves User/System to 1 and FIQ to 2, and IRQ then lands at 3;
    // with the old insertion point of 1 it would land before FIQ.
    if (insertion_point >= 0) insertion_point++;
    if (user_system >= 0) user_system++;
    return 0;
  };
  auto insert_as_other = [&](RegisterItem item) {
    if (insertion_point >= 0) {
      items.insert(items.begin() + insertion_point + 1, std::move(item));
      if (user_system > insertion_point) user_system++;
      insertion_point++;
      return insertion_point;
    }
    items.push_back(std::move(item));
    return static_cast<int>(items.size()) - 1;
  };
  for (const BankSource &bank : banks) {
    RegisterItem item{RegisterItemKind::kBank, bank.name, bank.bank, {}};
    AddRegisters(item, bank);
    if (bank.name == "User") {
      item.text = bank.name + "/System";
      user_system = insert_first(std::move(item));
      insertion_point = user_system;
    } else if (bank.name == "System" && user_system >= 0) {
      RegisterItem &joined = items[static_cast<size_t>(user_system)];
      joined.data = bank.bank;
      AddRegisters(joined, bank);
    } else if (bank.name == "Current") {
      insert_first(std::move(item));
    } else {
      insert_as_other(std::move(item));
    }
  }
  return items;
}

std::vector<RegisterItem> RegisterTree(const std::vector<UnitSource> &units, bool all_units) {
  if (!all_units)
    return units.empty() || !units[0].has_processor ? std::vector<RegisterItem>() : BankItems(units[0].banks);
  std::vector<RegisterItem> roots;
  for (const UnitSource &unit : units) {
    if (!unit.has_processor) continue;
    roots.push_back({RegisterItemKind::kUnit, unit.name, unit.unit, BankItems(unit.banks)});
  }
  return roots;
}

RegisterRow RowToAdd(const std::vector<RegisterItem> &tree, const std::vector<UnitSource> &units, bool all_units,
                     const std::vector<int> &selection) {
  RegisterRow row;
  // The items along the path.
  std::vector<const RegisterItem *> path;
  const std::vector<RegisterItem> *level = &tree;
  // In all-units mode the path {1, 0, 3} is root unit 1, its bank 0 and register 3; in unit mode a
  // register's path is only {0, 3}. An index out of range gives a row of kind kNone.
  for (int index : selection) {
    if (index < 0 || static_cast<size_t>(index) >= level->size()) return row;
    path.push_back(&(*level)[static_cast<size_t>(index)]);
    level = &path.back()->children;
  }
  if (path.empty()) return row;
  const RegisterItem &item = *path.back();
  if (all_units) {
    if (path.size() < 2) return row;  // a unit item
    const RegisterItem &unit_item = *path.front();
    row.unit = unit_item.data;
    row.text = unit_item.text;
    // Units without a processor have no root item, so a root's index can differ from the unit's
    // index in units; the match therefore goes by the unit pointer.
    for (const UnitSource &unit : units)
      if (unit.unit == unit_item.data) row.processor_type = unit.processor_type;
  } else {
    if (units.empty()) return row;
    row.unit = units[0].unit;
    row.processor_type = units[0].processor_type;
  }
  row.kind = item.kind == RegisterItemKind::kRegister ? RegisterRow::kRegister : RegisterRow::kBank;
  row.object = item.data;
  return row;
}

}  // namespace vyx_dialogs
