// The statistics table as far as the engine router uses it: snapshot 0
// refreshed from the engine's "$statistics" internal variable.
#ifndef VYX_ENGINE_AUTOMATION_STATISTIC_TABLE_H
#define VYX_ENGINE_AUTOMATION_STATISTIC_TABLE_H

#include "quillet.h"

class CStatisticTable {
 public:
  void Refresh(CDBE_Value *value);
};

#endif
