// IStatisticTable: what the site manager and the router ask of the
// statistics table (CStatisticTable): snapshot 0 refreshed from the engine's
// "$statistics" internal variable, named snapshots added and deleted, the
// table copied into another, and cut back to snapshot 0 whenever an image is
// loaded or reloaded.  The site manager owns one, made by its host; a view's
// request that names a table carries the address of its table record
// (tagSTATISTIC_TABLE, statistic_records.h).
#ifndef VYX_ENGINE_SITEMAN_STATISTIC_STORE_H
#define VYX_ENGINE_SITEMAN_STATISTIC_STORE_H

#include "quillet.h"

struct tagSTATISTIC_TABLE;

class IStatisticTable {
 public:
  virtual ~IStatisticTable() = default;
  virtual void Refresh(CDBE_Value *value) = 0;
  // 1 done, 0 refused.
  virtual int AddSnapshot(const char *name) = 0;
  virtual int DeleteSnapshot(const char *name) = 0;
  virtual int CopyTo(IStatisticTable *table) = 0;
  // Makes a view's table record an exact copy; 0 without a record.
  virtual int CopyToRecord(tagSTATISTIC_TABLE *table) = 0;
  virtual int RefreshAndCopy(CDBE_Value *value, tagSTATISTIC_TABLE *table) = 0;
  // Keeps snapshot 0 only.
  virtual void TrimToLive() = 0;
};

#endif
