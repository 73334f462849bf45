// IActionPoint and IActionPointList: what the engine asks of the action
// points (CActionPt) and their list (CActionPtList).  The router looks up
// the point of an engine breakpoint or watchpoint and its action, resumes
// the points after an image load, purges them after a stop, removes those
// whose scope was left and sets the breakpoint at "main"; the site manager
// suspends and resumes them around image loads, reloads and unloads, toggles
// them at a position or an address and serves the action point requests of
// the view controls (blocks of the action point list's layout); a unit that
// goes takes its points with it.
#ifndef VYX_ENGINE_OBJECTS_ACTION_POINTS_H
#define VYX_ENGINE_OBJECTS_ACTION_POINTS_H

#include "framework.h"
#include "quillet.h"

class CImage;
class CUnit;

// Action codes: 1 log the hit and continue; any other value stops.
enum { ACTIONPT_LogAndContinue = 1 };

class IActionPoint {
 public:
  virtual ~IActionPoint() = default;
  virtual int GetActionCode() const = 0;
  virtual CString GetActionText() const = 0;
  // Whether the point has a position, and its address.
  virtual BOOL HasPosition() const = 0;
  virtual unsigned long GetAddress() const = 0;
};

class IActionPointList {
 public:
  virtual ~IActionPointList() = default;

  // The point of an engine breakpoint or watchpoint, or null.
  virtual IActionPoint *FindByEngineObject(CDBE_Param engine_point) = 0;
  // Removes the point (the views are told).
  virtual int Remove(IActionPoint *point) = 0;
  virtual void ResumeAll() = 0;
  virtual void PurgeInvalid() = 0;
  virtual int ToggleBreakPointAtPosition(CDBE_Position *position, CUnit *unit) = 0;

  // The points of a unit that is going away are removed.
  virtual void RemoveAllOfUnit(CUnit *unit) = 0;
  // Every point suspended before an image load.
  virtual void SuspendAll() = 0;
  // The points of an image around its reload and unload.
  virtual void SuspendForImage(CImage *image) = 0;
  virtual void ResumeForImage(CImage *image) = 0;
  virtual void UnloadImagePoints(CImage *image) = 0;
  // The unit's breakpoint at an address, or null.
  virtual IActionPoint *FindPointAtAddress(CUnit *unit, unsigned long address) = 0;
  // A breakpoint on an engine line of the unit with a size; null when none
  // was made.
  virtual IActionPoint *AddBreakPointAtLine(CDBE_Param line, CUnit *unit, long size) = 0;
  virtual int ToggleWatchPoint(CUnit *unit, unsigned long address, long size) = 0;
  // The action point requests REQ_AddBreakPoint to REQ_RemoveAllWatchPoints
  // with their blocks.
  virtual int AddBreakPointFromRequest(void *block) = 0;
  virtual int AddWatchPointFromRequest(void *block) = 0;
  virtual int ModifyFromRequest(void *block, const CString &text) = 0;
  virtual int CountBreakPoints() = 0;
  virtual int CountWatchPoints() = 0;
  virtual int ListBreakPoints(void *block) = 0;
  virtual int ListWatchPoints(void *block) = 0;
  virtual int RemoveFromRequest(CDBE_Param engine_point) = 0;
  virtual int RemoveAllBreakPoints() = 0;
  virtual int RemoveAllWatchPoints() = 0;
};

#endif
