// The Watch view's logic: add-watch blocks read into entries, rows made for
// them, and the refresh of shown values.
#include "watch_model.h"

#include "update_entries.h"

#include <cstring>

// An event word may name an object that is already gone, so liveness is checked before the
// dynamic_cast, which has to read the object. A live object that is not a context also gives null.
CDBE_Context *LiveContext(const void *word) {
  if (!word || !CQuillet::IsLiveObject(word)) return nullptr;
  return dynamic_cast<CDBE_Context *>(static_cast<CQuillet *>(const_cast<void *>(word)));
}

AddWatchRead ReadAddWatchBlock(const void *block, std::vector<WatchEntry> &entries) {
  entries.clear();
  if (!block) return AddWatchRead::kNoBlock;
  const tagSITE_ITEMS_BLOCK &b = *static_cast<const tagSITE_ITEMS_BLOCK *>(block);
  if (!b.items || b.count <= 0 || b.count > kMaxWatchItems) return AddWatchRead::kBadCount;
  for (long i = 0; i < b.count; ++i) {
    const tagSITE_WATCH_ITEM *item = b.items[i];
    if (!item || !item->row) continue;
    CListOrgWatchData *row = dynamic_cast<CListOrgWatchData *>(item->row);
    CDBE_Value *value = row ? row->GetValue() : nullptr;
    // The row can hold a pointer to a value the engine has since dropped. Such an item is skipped
    // and does not fail the whole block.
    if (!value || !CQuillet::IsLiveObject(value)) continue;
    WatchEntry entry;
    entry.row = row;
    // The tab is a 32-bit word at the start of that field.
    long tab = static_cast<long>(reinterpret_cast<LONG_PTR>(item->object));
    // Keeps the tab usable as an index into the control's lists: 2 stays 2, while 4 or -1 becomes
    // 0.
    entry.tab = tab >= 0 && tab < kWatchTabs ? static_cast<int>(tab) : 0;
    entry.unitName = item->name;
    entry.unit = row->GetUnit();
    entry.context = LiveContext(item->context);
    entries.push_back(entry);
  }
  // Must come before the loop below, which calls front() on the entries.
  if (entries.empty()) return AddWatchRead::kNoWatches;
  // The senders put the evaluation context into the first item only.
  for (WatchEntry &entry : entries)
    if (!entry.context && entry.unit == entries.front().unit) entry.context = entries.front().context;
  return AddWatchRead::kOk;
}

CListOrgWatchData *MakeWatchRow(IRowHost &list, const WatchEntry &entry) {
  if (!entry.row) return nullptr;
  // The unit's thread is requested only when the entry has no context of its own.
  CDBE_Context *context = entry.context ? entry.context : RequestThread(&list, entry.unit);
  CListOrgWatchData *row = entry.row->Copy(context, &list);
  if (row) row->SetUnit(entry.unit);
  return row;
}

void RefreshWatches(IRowHost &list, CDBE_Thread *thread, CDBE_Context *context, bool takeReference) {
  bool rebuildNeeded = false;
  UpdateShownRows(list, 0, takeReference ? 1 : 0, context, thread, false, rebuildNeeded);
}

std::vector<ShownWatch> ShownWatches(const IRowHost &list) {
  std::vector<ShownWatch> watches;
  for (int i = 0; i < list.GetRowCount(); ++i) {
    CListOrgWatchData *row = dynamic_cast<CListOrgWatchData *>(list.GetRow(i));
    if (!row) continue;
    CListItemData *parent = row->GetParent();
    // A top-level row has no parent or a unit's group row as parent.
    if (parent && !dynamic_cast<CListUnitData *>(parent)) continue;  // a member of an opened value
    ShownWatch watch;
    watch.unit = row->GetUnit();
    if (!StatusOK(row->ReturnIDExpression(watch.expression)) || watch.expression.IsEmpty()) continue;
    watches.push_back(watch);
  }
  return watches;
}

// The count goes on past the capacity, so a caller can tell that entries were left out: with
// capacity 2 and three watches, two are written and count ends at 3. The caller zeroes count once,
// before the first tab, because each call continues from it.
void WriteWatchEntries(const std::vector<ShownWatch> &watches, int tab, tagVIEW_WATCH_LIST_RECORD &record) {
  for (const ShownWatch &watch : watches) {
    if (record.entries && record.count >= 0 && record.count < record.capacity) {
      tagVIEW_WATCH_ENTRY &entry = record.entries[record.count];
      entry.tab = tab;
      entry.unit = watch.unit;
      std::strncpy(entry.expression, watch.expression, sizeof entry.expression - 1);
      // strncpy leaves no terminator when the expression fills the field.
      entry.expression[sizeof entry.expression - 1] = '\0';
    }
    ++record.count;
  }
}
