// CActionPtList: the one list of every breakpoint and watchpoint of a
// debugger run.  It creates points on the target through the router and
// wraps what the engine returns in action points, removes, toggles,
// modifies, suspends and resumes them; after every change it tells the
// views of the point's unit and, through the site manager, the Breakpoints
// and Watchpoints views; it answers the view controls' action point
// requests and keeps the points in the session's sections.
//
// Order: points made by the user interface, the requests and a session
// restore go in at index 0 (the newest first); those of automation clients
// and the engine's further points are appended; a re-created point goes
// back to its old index.  The list holds one reference of each point and
// lets it go where it removes it (the point's engine point is deleted at
// once).  GUI thread only.
#ifndef VYX_ENGINE_ACTIONPOINTS_ACTION_PT_LIST_H
#define VYX_ENGINE_ACTIONPOINTS_ACTION_PT_LIST_H

#include <vector>

#include "action_points.h"
#include "action_pt.h"
#include "framework.h"
#include "quillet.h"

class CImage;
class CInstanceSettings;
class CProcessor;
class CSiteMan;
class CTargetObj;
class CTEV3File;
class CUnit;
class IEngineRequests;

// The values of one point read back from a session section.
struct CSavedActionPoint {
  // Both kinds.
  CString processor;
  long target_count = -1;
  CString condition;
  long action = -1;
  CString log_text;
  long state = -1;
  CString parent_image;
  // Breakpoints.
  long by_source = 0;
  CString image;
  CString file;
  long line = -1;
  long column = -1;
  unsigned long address_low = 0xFFFFFFFFu;
  unsigned long address_high = 0xFFFFFFFFu;
  long size = -1;
  // Watchpoints.
  CString item;
  CString value;
  bool has_scope = false;
  unsigned long long scope_start = 0;
  bool forced = false;
  long forced_size = -1;
};

// One value of a point's session section, as the list writes it.
struct CSavedKey {
  enum Type { kInt, kString, kInt64 };
  const char *name;
  Type type;
  long number;              // kInt
  CString text;             // kString
  unsigned long long wide;  // kInt64: written as name + "Lo", then name + "Hi"
};
using CSavedKeys = std::vector<CSavedKey>;

class CActionPtList : public IActionPointList {
 public:
  // Change codes of the notification.
  enum { kChangeSet = 1, kChangeEnabled = 2, kChangeAction = 3, kChangeRemoved = 4 };
  // Creation flags of CreateOnTarget.
  enum {
    kNoMessages = 1,       // show no message
    kReplaceExisting = 2,  // a point the engine reports at the position is removed without asking
    kRecreating = 4,       // a point the engine does not accept is not added; its engine point is deleted
  };
  // Answers of RestorePoint.
  enum { kRestored = 1, kNoSuchPoint = 2, kSkipped = 3, kRestoreFailed = 4 };
  // The source of a change the Breakpoints and Watchpoints views made
  // themselves.
  enum { kSourceActionPointView = 1 };

  CActionPtList();
  // The points still held are let go without notification.
  ~CActionPtList() override;
  CActionPtList(const CActionPtList &) = delete;
  CActionPtList &operator=(const CActionPtList &) = delete;

  // ------------------------------------------------ the list
  int GetCount() const { return static_cast<int>(m_points.size()); }
  // The index of a point, -1 when the list does not hold it.
  int IndexOf(const CActionPt *point) const;
  CActionPt *GetAt(int index) override;
  CActionPt *FindByEngineObject(CDBE_Param engine_point) override;
  // The point in state 3 is let go and null answered; otherwise it is
  // inserted (a negative index or one past the end appends) and notified
  // (change 1, validity checked): the point, or null when the check took
  // it out.  The list takes over one reference of the point.
  CActionPt *Add(CActionPt *point, int index);
  void NotifyChange(int source, CActionPt *point, int change, BOOL check, LPARAM extra);
  void NotifyAllChanged(int source, LPARAM extra);

  // ------------------------------------------------ creation
  // Creates the point on the target and adds it and the engine's further
  // points (appended to out when given); see the flags.  The engine's
  // status goes to *status when given.
  BOOL CreateOnTarget(CPtrArray *out, CActionPt *point, int flags, int index, unsigned long *status = nullptr);
  BOOL AddBreakPointAtLine(CPtrArray *out, CTEV3File *file, CDBE_Param line, int column, CTargetObj *image,
                           CUnit *unit, int action, LPCSTR text, long target_count, LPCSTR condition, long size,
                           BOOL toggling) override;
  BOOL AddBreakPointAtPosition(CPtrArray *out, CUnit *unit, CDBE_Position *position);
  BOOL AddWatchPoint(CPtrArray *out, LPCSTR expression, CUnit *unit, int action, LPCSTR text, BOOL forced,
                     long forced_size, long target_count, LPCSTR condition);
  // Removes the unit's breakpoints on the line (an engine source or
  // assembly line), else makes one there.
  void ToggleBreakPointAtLine(CUnit *unit, CDBE_Param line, int column, CTEV3File *file, CImage *image, long size);
  void ToggleBreakPointAtPosition(CUnit *unit, CDBE_Position *position) override;
  void SetBreakPointForLoad(CUnit *unit, CDBE_Position *position) override;
  int ToggleWatchPoint(CUnit *unit, unsigned long address, long size) override;

  // ------------------------------------------------ finding
  CActionPt *FindPointAtAddress(CUnit *unit, unsigned long long address, int selector) override;
  // The unit's breakpoints on a line, from the last point to the first.
  std::vector<CActionPt *> FindBreakPointsAtLine(CUnit *unit, CDBE_Param line, int column, CTEV3File *file,
                                                 CImage *image);
  CActionPt *FindBreakPointAtPosition(CUnit *unit, CDBE_Position *position);
  // A breakpoint's image; a watchpoint's context's image.
  CDBE_Image *GetPointImage(CActionPt *point) const;
  // The 64-bit address of an expression in the unit's context; FALSE when
  // it does not evaluate to a valid address.
  BOOL EvaluateAddress(CUnit *unit, LPCSTR expression, unsigned long long &address);
  // Whether a watchpoint watches memory that holds the address.
  BOOL WatchCovers(unsigned long long address, CActionPt *point) const;

  // ------------------------------------------------ removal
  void Remove(IActionPoint *point) override;
  void RemoveSilently(CActionPt *point);
  void RemoveAll();
  void RemoveAllOfKind(int kind);
  void RemoveAllBreakPoints() override { RemoveAllOfKind(CActionPt::kBreakPoint); }
  void RemoveAllWatchPoints() override { RemoveAllOfKind(CActionPt::kWatchPoint); }
  void RemoveAllOfUnit(CUnit *unit) override;
  void RemoveAllOfImage(CImage *image);
  // Always TRUE.
  BOOL RemoveAtPosition(CUnit *unit, unsigned long key, CTEV3File *file, int column);
  BOOL RemoveSamePosition(CActionPt *point);
  void PurgeInvalid() override;

  // ------------------------------------------------ suspension
  int SuspendAll() override;
  void SuspendForImage(CImage *image) override;
  void ResumePoint(CActionPt *point);
  void ResumeForImage(CImage *image) override;
  void ResumeAll() override;
  void UnloadImagePoints(CImage *image) override;

  // ------------------------------------------------ modification (TRUE when re-created with the change)
  BOOL ModifyTargetCount(CActionPt *point, long count);
  BOOL ModifyBreakPointSize(CActionPt *point, short size);
  BOOL ModifyWatchPointSize(CActionPt *point, short size);
  BOOL ModifyThread(CActionPt *point, CDBE_Thread *thread);
  BOOL ModifyCondition(CActionPt *point, LPCSTR condition);
  BOOL ModifyValue(CActionPt *point, LPCSTR value);
  // Takes the point out (its index, 0 when it was not in the list),
  // notifies its removal and detaches it; FALSE without an engine point.
  BOOL RemoveForModify(CActionPt *point, int &index);
  BOOL Recreate(CActionPt *point, int index);

  // ------------------------------------------------ the view controls' requests
  int AddBreakPointFromRequest(void *record) override;
  int AddWatchPointFromRequest(void *record) override;
  void ModifyFromRequest(CDBE_Param engine_point, long operation, long enabled, long action_changed, long action,
                         const CString &text) override;
  int CountBreakPoints() override { return CountOfKind(CActionPt::kBreakPoint); }
  int CountWatchPoints() override { return CountOfKind(CActionPt::kWatchPoint); }
  void ListBreakPoints(void *record) override { ListOfKind(CActionPt::kBreakPoint, record); }
  void ListWatchPoints(void *record) override { ListOfKind(CActionPt::kWatchPoint, record); }
  void RemoveFromRequest(CDBE_Param engine_point) override;

  // ------------------------------------------------ the session
  void SaveToProfile(CImage *image);
  void RestoreFromProfile(CImage *image, BOOL leave_out_scoped, BOOL include_image_bound);
  BOOL RestoreKind(LPCSTR section, int kind, CImage *image, BOOL leave_out_scoped, BOOL include_image_bound);
  // Writes the point's keys (SectionKeys) to the section of its kind and
  // counter, and counts it.
  void SavePoint(CActionPt *point, int &counter);
  // The keys of a point's section in the order they are written: the keys
  // of both kinds, then those of its kind.
  CSavedKeys SectionKeys(CActionPt *point) const;
  // Add the keys of a breakpoint or of a watchpoint to a section's keys
  // (none without an engine point).
  void SaveBreakPointKeys(CActionPt *point, CSavedKeys &keys) const;
  void SaveWatchPointKeys(CActionPt *point, CSavedKeys &keys) const;
  int RestorePoint(LPCSTR section, int kind, CImage *image, BOOL leave_out_scoped, BOOL include_image_bound);
  int ReadCommonKeys(LPCSTR section, CImage *image, BOOL include_image_bound, CSavedActionPoint &saved);
  int ReadBreakPointKeys(LPCSTR section, CSavedActionPoint &saved);
  int ReadWatchPointKeys(LPCSTR section, CSavedActionPoint &saved);
  BOOL RestoreBreakPoint(const CSavedActionPoint &saved);
  BOOL RestoreWatchPoint(const CSavedActionPoint &saved);
  CProcessor *FindProcessorByName(const CString &name) const;
  CImage *FindImageByName(CProcessor *processor, const CString &name) const;
  CTEV3File *FindFileByName(CImage *image, const CString &name) const;

 private:
  // Takes the point out of the list (nothing when it is not in it).
  void TakeOut(CActionPt *point);
  // Lets the point go: its engine point deleted, the list's reference
  // released.
  void Discard(CActionPt *point);
  int CountOfKind(int kind) const;
  void ListOfKind(int kind, void *record);
  // The unit of a request's engine processor: its first unit; null when the
  // processor or the unit is missing.
  CUnit *UnitOfProcessor(CQuillet *processor) const;
  // The engine lines of a line request: the router's status, the first line.
  CDBE_External *FirstLine(CDBEC_LineRequest &request, unsigned long &status);
  // Modification: the attribute changed by change in the detached engine
  // point, then the point re-created.
  template <class Change>
  BOOL Modify(CActionPt *point, Change change);

  CSiteMan *SiteMan() const;
  IEngineRequests *Router() const;
  CInstanceSettings *Settings() const;

  std::vector<CActionPt *> m_points;
};

#endif
