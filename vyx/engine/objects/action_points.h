// IActionPoint and IActionPointList: what the engine asks of the action
// points (CActionPt) and their list (CActionPtList).  The router looks up
// the point of an engine breakpoint or watchpoint and its action, resumes
// the points after an image load, purges them after a stop, removes those
// whose scope was left and sets the breakpoint at "main"; the site manager
// suspends and resumes them around image loads, reloads and unloads, toggles
// them at a position or an address, shows one in a view and serves the
// action point requests of the view controls (blocks of the site manager's
// layout, site_requests.h); a unit that goes takes its points with it.
#ifndef VYX_ENGINE_OBJECTS_ACTION_POINTS_H
#define VYX_ENGINE_OBJECTS_ACTION_POINTS_H

#include "framework.h"
#include "quillet.h"

class CImage;
class CTargetObj;
class CTEV3File;
class CUnit;

// Action codes: 1 logs the hit and continues; any other value stops.
enum { ACTIONPT_LogAndContinue = 1 };

class IActionPoint {
 public:
  virtual ~IActionPoint() = default;
  // The engine breakpoint or watchpoint the point wraps; null when none.
  virtual CDBE_ActionPoint *GetDBEObject() const = 0;
  // The action code and the action (log) text.
  virtual short GetAction() = 0;
  virtual CString GetActionText() const = 0;
};

class IActionPointList {
 public:
  virtual ~IActionPointList() = default;

  // ---- points
  // The point at an index of the list (0 the first); null outside.
  virtual IActionPoint *GetAt(int index) = 0;
  // The point of an engine breakpoint or watchpoint, or null.
  virtual IActionPoint *FindByEngineObject(CDBE_Param engine_point) = 0;
  // Takes the point out, tells the views and deletes it.
  virtual void Remove(IActionPoint *point) = 0;
  // The unit's last point at an address (selector 1 breakpoints, else
  // watchpoints), or null.
  virtual IActionPoint *FindPointAtAddress(CUnit *unit, unsigned long long address, int selector) = 0;

  // ---- image loads and stops
  // Every point disabled for an image load (the number disabled).
  virtual int SuspendAll() = 0;
  virtual void ResumeAll() = 0;
  virtual void PurgeInvalid() = 0;
  // The points of an image around its reload and unload.
  virtual void SuspendForImage(CImage *image) = 0;
  virtual void ResumeForImage(CImage *image) = 0;
  virtual void UnloadImagePoints(CImage *image) = 0;
  // The points of a unit that is going away are deleted.
  virtual void RemoveAllOfUnit(CUnit *unit) = 0;

  // ---- toggles
  virtual void ToggleBreakPointAtPosition(CUnit *unit, CDBE_Position *position) = 0;
  // The breakpoint an image load sets (on main): made without a message
  // when no breakpoint is at the position; one that is there stays.
  virtual void SetBreakPointForLoad(CUnit *unit, CDBE_Position *position) = 0;
  // A breakpoint on an engine line (source or assembly line; a file object
  // for a source line) with its action, text, counts, condition and size,
  // appended to out when given; FALSE when none was made.
  virtual BOOL AddBreakPointAtLine(CPtrArray *out, CTEV3File *file, CDBE_Param line, int column, CTargetObj *image,
                                   CUnit *unit, int action, LPCSTR text, long target_count, LPCSTR condition,
                                   long size, BOOL toggling) = 0;
  // SITEMAN_Ok when the watchpoints at the address were removed or one was
  // made; SITEMAN_NotMade otherwise.
  virtual int ToggleWatchPoint(CUnit *unit, unsigned long address, long size) = 0;

  // ---- the action point requests REQ_AddBreakPoint to
  // REQ_RemoveAllWatchPoints (the blocks of site_requests.h)
  // The status of the request: SITEMAN_Ok when a point was made.
  virtual int AddBreakPointFromRequest(void *record) = 0;
  virtual int AddWatchPointFromRequest(void *record) = 0;
  // The words of a modify request (engine point, operation, enabled word,
  // action changed, new action) and a copy of its text.
  virtual void ModifyFromRequest(CDBE_Param engine_point, long operation, long enabled, long action_changed,
                                 long action, const CString &text) = 0;
  virtual int CountBreakPoints() = 0;
  virtual int CountWatchPoints() = 0;
  virtual void ListBreakPoints(void *record) = 0;
  virtual void ListWatchPoints(void *record) = 0;
  virtual void RemoveFromRequest(CDBE_Param engine_point) = 0;
  virtual void RemoveAllBreakPoints() = 0;
  virtual void RemoveAllWatchPoints() = 0;
};

#endif
