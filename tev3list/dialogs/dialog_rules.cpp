// The Array Expansion proposal, clamp and validation, and the order of the
// display-format tree.
#include "dialog_rules.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tev3list {

ArrayExpansionPlan PlanArrayExpansion(int first, int last, int count, int threshold, int itemsInList) {
  (void)first;
  if (count < threshold && last == -1) return ArrayExpansionPlan::no_dialog;
  // A full list lets no range pass the validation: say so once instead of
  // opening a dialog that can only be cancelled.
  if (kListCapacity - itemsInList <= 0) return ArrayExpansionPlan::no_capacity;
  return ArrayExpansionPlan::ask;
}

ArrayExpansionSetup SetUpArrayExpansion(int first, int last, int count, int threshold, int itemsInList) {
  ArrayExpansionSetup setup;
  // Bounds never set propose the array's beginning.
  setup.start = first < 0 ? 0 : first;
  setup.end = last == -1 ? threshold + setup.start - 1 : last;
  setup.highest = count - 1;
  setup.available = kListCapacity - itemsInList;
  if (setup.end - setup.start > kElementLimit) setup.end = setup.start + kElementLimit - 1;
  if (setup.available < setup.end - setup.start) setup.end = setup.available + setup.start - 1;
  return setup;
}

bool ExpandAllAllowed(int highest, int available) { return !(highest > kElementLimit || available < highest); }

unsigned ArrayExpansionCheck::message_id() const {
  switch (failure) {
    case capacity: return IDS_ARRAY_CAPACITY;
    case too_many: return IDS_ARRAY_ELEMENT_LIMIT;
    default: return 0;
  }
}

ArrayExpansionCheck CheckArrayExpansion(int start, int end, int highest, int available) {
  if (start < 0 || start > highest) return {ArrayExpansionCheck::start_range, IDC_START_ELEMENT, 0};
  if (end < start || end > highest) return {ArrayExpansionCheck::end_range, IDC_END_ELEMENT, 0};
  // Compared in 64 bits: start + available may pass the int range.
  if (static_cast<long long>(end) > static_cast<long long>(start) + available - 1)
    return {ArrayExpansionCheck::capacity, IDC_END_ELEMENT, available};
  if (end - start >= kElementLimit) return {ArrayExpansionCheck::too_many, IDC_END_ELEMENT, kElementLimit};
  // The last range check of the end (start to start + available - 1) holds
  // here: end is at least start and the capacity check passed.
  return {ArrayExpansionCheck::ok, 0, 0};
}

namespace {

void add_entries(std::vector<FormatTreeItem> &items, const std::vector<FormatEntry> &entries, int size,
                 const std::string *group) {
  for (const FormatEntry &entry : entries) {
    if (entry.size != size) continue;
    if (group ? entry.group != *group : !entry.group.empty()) continue;
    items.push_back({entry.label, entry.format_id, {}});
  }
}

}  // namespace

std::vector<FormatTreeItem> BuildFormatTree(const std::vector<FormatEntry> &entries) {
  std::set<int> sizes;
  for (const FormatEntry &entry : entries) sizes.insert(entry.size);
  std::vector<FormatTreeItem> tree;
  for (int size : sizes) {
    std::vector<FormatTreeItem> *level = &tree;
    if (size != 0) {
      char label[32];
      std::snprintf(label, sizeof label, "Size %d", size);
      tree.push_back({label, 0, {}});
      level = &tree.back().children;
    }
    add_entries(*level, entries, size, nullptr);
    // std::string compares as unsigned bytes, the order the groups take.
    std::set<std::string> groups;
    for (const FormatEntry &entry : entries)
      if (entry.size == size && !entry.group.empty()) groups.insert(entry.group);
    for (const std::string &group : groups) {
      level->push_back({group, 0, {}});
      add_entries(level->back().children, entries, size, &group);
    }
  }
  return tree;
}

}  // namespace tev3list
