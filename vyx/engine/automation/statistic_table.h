// The statistics table as far as the engine router and the site manager use
// it: snapshot 0 refreshed from the engine's "$statistics" internal
// variable, named snapshots added and deleted, the table copied, and cut
// back to snapshot 0 whenever an image is loaded or reloaded.
#ifndef VYX_ENGINE_AUTOMATION_STATISTIC_TABLE_H
#define VYX_ENGINE_AUTOMATION_STATISTIC_TABLE_H

#include "quillet.h"

class CStatisticTable {
 public:
  void Refresh(CDBE_Value *value);
  // 1 done, 0 refused (see the statistics object).
  int AddSnapshot(const char *name);
  int DeleteSnapshot(const char *name);
  int CopyTo(CStatisticTable *table);
  int RefreshAndCopy(CDBE_Value *value, CStatisticTable *table);
  // Keeps snapshot 0 only.
  void TrimToLive();
};

#endif
