// The action point list and its points as far as the engine router and the
// site manager use them: the point of an engine breakpoint or watchpoint
// with its action, the points resumed after an image load, purged after a
// stop or removed when their scope is left, and the breakpoint set at
// "main"; the points suspended and resumed around image loads, reloads and
// unloads, toggled at a position or an address, and the action point
// requests of the view controls (blocks of the action point list's layout).
#ifndef VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_LIST_H
#define VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_LIST_H

#include "framework.h"
#include "quillet.h"

class CImage;
class CUnit;

// Action codes: 1 log the hit and continue; any other value stops.
enum { ACTIONPT_LogAndContinue = 1 };

class CActionPt {
 public:
  int GetActionCode() const;
  CString GetActionText() const;
  // Whether the point has a position, and its address.
  BOOL HasPosition() const;
  unsigned long GetAddress() const;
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

  // Used by the site manager and the target objects.
  // The points of a unit that is going away are removed.
  void RemoveAllOfUnit(CUnit *unit);
  // Every point suspended before an image load.
  void SuspendAll();
  // The points of an image around its reload and unload.
  void SuspendForImage(CImage *image);
  void ResumeForImage(CImage *image);
  void UnloadImagePoints(CImage *image);
  // The unit's breakpoint at an address, or null.
  CActionPt *FindPointAtAddress(CUnit *unit, unsigned long address);
  // A breakpoint on an engine line of the unit with a size; null when none
  // was made.
  CActionPt *AddBreakPointAtLine(CDBE_Param line, CUnit *unit, long size);
  int ToggleWatchPoint(CUnit *unit, unsigned long address, long size);
  // The action point requests 58 to 69 with their blocks.
  int AddBreakPointFromRequest(void *block);
  int AddWatchPointFromRequest(void *block);
  int ModifyFromRequest(void *block, const CString &text);
  int CountBreakPoints();
  int CountWatchPoints();
  int ListBreakPoints(void *block);
  int ListWatchPoints(void *block);
  int RemoveFromRequest(CDBE_Param engine_point);
  int RemoveAllBreakPoints();
  int RemoveAllWatchPoints();
};

#endif
