// The automation root's statistics members (see statistics_auto.h).
#include "statistics_auto.h"

#include "col_object.h"
#include "router.h"
#include "site_descriptor.h"
#include "site_events.h"
#include "site_man.h"
#include "site_tables.h"
#include "statistics.h"

namespace {

// The Debugger Internals view's bar, or null when it has none.
IViewBar *InternalsBar(CSiteMan *site_man) {
  CSiteDescriptor *descriptor = site_man->SystemDescriptor(SYSVIEW_Internals);
  return descriptor ? descriptor->GetFirstBar() : nullptr;
}

// Snapshot 0 read from the engine: the router refreshes the table while it
// lists the internal variables, which are given back at once.
void RefreshFromEngine(CRouter *router) {
  if (!router) return;
  CDBEC_List list;
  router->GetInternalList(&list);
  while (CDBE_Param value = list.GetNextValueOut()) router->DeleteItem(value);
}

// A record that carries only a snapshot's name, for the view.
void TellInternalsView(CSiteMan *site_man, IViewBar *bar, int code, LPCSTR name) {
  StatisticSnapshot record;
  record.name = name;
  site_man->NotifySite(bar, code, &record, 0, 0);
}

// The increase of the live counters over a named snapshot: entries below
// the live count hold the difference (counters matched by position), the
// rest 0; no names; the snapshot's own count.
StatisticSnapshot Increase(const StatisticSnapshot &live, const StatisticSnapshot &named) {
  StatisticSnapshot increase;
  increase.name = named.name;
  int live_count = live.count < kStatisticEntries ? live.count : kStatisticEntries;
  for (int j = 0; j < live_count; ++j)
    increase.entries[j].value = static_cast<long long>(static_cast<unsigned long long>(live.entries[j].value) -
                                                       static_cast<unsigned long long>(named.entries[j].value));
  increase.count = named.count < kStatisticEntries ? named.count : kStatisticEntries;
  return increase;
}

}  // namespace

LPDISPATCH AutoGetStatistics(CSiteMan *site_man, CRouter *router) {
  if (!site_man) return nullptr;
  CColObject *collection = new CColObject(CColObject::kOwning);
  if (!InternalsBar(site_man)) RefreshFromEngine(router);
  CStatisticStore local(nullptr);
  if (IStatisticTable *table = site_man->GetStatisticTable()) table->CopyTo(&local);
  const CStatisticTable &copy = local.Table();
  if (const StatisticSnapshot *live = copy.GetSnapshot(0)) {
    collection->Add(new CStatisticInc(*live));
    for (unsigned i = 1; i < copy.GetCount(); ++i)
      collection->Add(new CStatisticInc(Increase(*live, *copy.GetSnapshot(i))));
  }
  return collection->GetIDispatch(FALSE);
}

BOOL AutoAddStatEntry(CSiteMan *site_man, CRouter *router, LPCSTR name) {
  IStatisticTable *table = site_man ? site_man->GetStatisticTable() : nullptr;
  if (!table) return FALSE;
  IViewBar *bar = InternalsBar(site_man);
  if (!bar) RefreshFromEngine(router);
  if (!table->AddSnapshot(name ? name : "")) return FALSE;
  if (bar) TellInternalsView(site_man, bar, SITE_Add, name);
  return TRUE;
}

BOOL AutoDeleteStatEntry(CSiteMan *site_man, CRouter *, LPCSTR name) {
  IStatisticTable *table = site_man ? site_man->GetStatisticTable() : nullptr;
  if (!table || !table->DeleteSnapshot(name ? name : "")) return FALSE;
  if (IViewBar *bar = InternalsBar(site_man)) TellInternalsView(site_man, bar, SITE_ObjectRemoved, name);
  return TRUE;
}
