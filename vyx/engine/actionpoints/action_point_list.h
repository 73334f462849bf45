// The action point list and its points as far as the engine router uses
// them: the point of an engine breakpoint or watchpoint with its action, the
// points resumed after an image load, purged after a stop or removed when
// their scope is left, and the breakpoint set at "main".
#ifndef VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_LIST_H
#define VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_LIST_H

#include "framework.h"
#include "quillet.h"

class CUnit;

// Action codes: 1 log the hit and continue; any other value stops.
enum { ACTIONPT_LogAndContinue = 1 };

class CActionPt {
 public:
  int GetActionCode() const;
  CString GetActionText() const;
};

class CActionPtList {
 public:
  // The point of an engine breakpoint or watchpoint, or null.
  CActionPt *FindByEngineObject(CDBE_Param engine_point);
  // Removes the point (the views are told).
  int Remove(CActionPt *point);
  void ResumeAll();
  void PurgeInvalid();
  int ToggleBreakPointAtPosition(CDBE_Position *position, CUnit *unit);
};

#endif
