// Plain forms of the engine's neighbours that the application holds until
// they are built: a statistics table that keeps no snapshots and an
// automation root without members.
#ifndef VYX_SHELL_APP_PLAIN_NEIGHBOURS_H
#define VYX_SHELL_APP_PLAIN_NEIGHBOURS_H

#include "framework.h"
#include "statistic_store.h"

class CEmptyStatisticTable : public IStatisticTable {
 public:
  void Refresh(CDBE_Value *) override {}
  int AddSnapshot(const char *) override { return 0; }
  int DeleteSnapshot(const char *) override { return 0; }
  int CopyTo(IStatisticTable *) override { return 0; }
  int RefreshAndCopy(CDBE_Value *, IStatisticTable *) override { return 0; }
  void TrimToLive() override {}
};

class CPlainAutomationRoot : public CCmdTarget {};

#endif
