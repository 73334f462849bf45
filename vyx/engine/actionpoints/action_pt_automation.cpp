// The automation members of the action points: CActionPt's (ids 1 to 32, or
// 0x10001 up through a CBreakPt or CWatchPt), CBreakPt's positioning and
// CWatchPt's expressions and context.  Object arguments are handle numbers
// resolved through the engine model's table; a dead handle counts as one of
// the wrong kind.  Failures reach the client through CTEVError.
#include "action_pt.h"

#include "action_point_host.h"
#include "action_pt_list.h"
#include "command_availability.h"
#include "engine_point_statuses.h"
#include "engine_requests.h"
#include "helpers.h"
#include "object_automation.h"
#include "status_words.h"
#include "target_objects.h"
#include "vyx_strings.h"

using namespace objects_auto;

namespace {

// Carries out an automation client's calls on breakpoints and watchpoints: the dispatch maps turn
// a name into a member, which checks that the engine object is there, resolves handle numbers and
// then acts. A new point is prepared by members that write straight into its engine object
// (position, expressions, thread, count), and InitSet then creates it on the engine and hands it
// to the list. The ModifyTarget members instead go through the list, which takes the point out,
// changes the engine object and creates the point again at its old index. Most readers answer an
// empty or zero value when the engine object is missing.
CActionPtList *List() {
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetActionPtList() : nullptr;
}

// Whether the command availability allows changing a point of the thread.
bool ChangeAllowed(CDBE_Thread *thread) {
  IActionPointHost *host = GetActionPointHost();
  ICommandAvailability *state = host ? host->GetCommandState() : nullptr;
  // A missing host or command state counts as not allowed. The thread is dereferenced here, so
  // both callers test it for null first.
  return state && state->IsActionEnabled(GUI_ChangePoint, UnitOf(thread), thread->GetParent()) != 0;
}

// The breakpoint sizes a point takes: the instruction set it stops in, as
// the source window sets it (0 either, 16 Lisk, 32 Qor).
const short kMemberBreakSizes[] = {0, 16, 32};

bool IsMemberBreakSize(short size) {
  for (short known : kMemberBreakSizes)
    if (size == known) return true;
  // Sizes outside the table are turned down: 8, for example, makes ModifyTargetBPSize report
  // AUTO_BadValue before the list touches the point.
  return false;
}

// A member's failure: the client gets the status (a BOOL cannot carry it)
// and the member answers FALSE, the point as it was.
BOOL MemberFailed(unsigned long code) {
  ReportAutoError(code);
  return FALSE;
}

}  // namespace

// ------------------------------------------------------------------ CActionPt

BEGIN_DISPATCH_MAP(CActionPt, CPosition)
DISP_PROPERTY_EX(CActionPt, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_FUNCTION(CActionPt, "IsEnabled", IsEnabled, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CActionPt, "SetEnabled", SetEnabled, VT_BOOL, VTS_BOOL)
DISP_FUNCTION(CActionPt, "GetThread", GetThread, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CActionPt, "InitThread", InitThread, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CActionPt, "InitCount", InitCount, VT_EMPTY, VTS_I2)
DISP_FUNCTION(CActionPt, "GetCount", GetCount, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CActionPt, "ModifyTargetCondition", ModifyTargetCondition, VT_BOOL, VTS_BSTR)
DISP_FUNCTION(CActionPt, "GetCondition", GetCondition, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CActionPt, "Remove", Remove, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CActionPt, "GetAction", GetAction, VT_I2, VTS_NONE)
DISP_FUNCTION(CActionPt, "SetAction", SetAction, VT_EMPTY, VTS_I2)
DISP_FUNCTION(CActionPt, "SetActionString", SetActionString, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CActionPt, "GetActionString", GetActionString, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CActionPt, "InitSet", InitSet, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CActionPt, "GetExpr1", GetExpr1, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CActionPt, "SwProperty", SwProperty, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CActionPt, "ModifyTargetBPSize", ModifyTargetBPSize, VT_BOOL, VTS_I2)
DISP_FUNCTION(CActionPt, "GetBPSize", GetBPSize, VT_I2, VTS_NONE)
DISP_FUNCTION(CActionPt, "ModifyTargetWPSize", ModifyTargetWPSize, VT_BOOL, VTS_BOOL VTS_I2)
DISP_FUNCTION(CActionPt, "GetHWResource", GetHWResource, VT_I2, VTS_NONE)
DISP_FUNCTION(CActionPt, "IsFixedMemory", IsFixedMemory, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CActionPt, "IsRegister", IsRegister, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CActionPt, "IsMemory", IsMemory, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CActionPt, "GetTargetCount", GetTargetCount, VT_I2, VTS_NONE)
DISP_FUNCTION(CActionPt, "ModifyTargetCount", ModifyTargetCount, VT_BOOL, VTS_I2)
DISP_FUNCTION(CActionPt, "GetWPSize", GetWPSize, VT_I2, VTS_NONE)
DISP_FUNCTION(CActionPt, "ModifyTargetProcessor", ModifyTargetProcessor, VT_BOOL, VTS_I4)
DISP_FUNCTION(CActionPt, "GetWatchMemAddress", GetWatchMemAddress, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CActionPt, "GetWatchIsForced", GetWatchIsForced, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CActionPt, "ModifyTargetValue", ModifyTargetValue, VT_BOOL, VTS_BSTR)
DISP_FUNCTION(CActionPt, "GetExpr2", GetExpr2, VT_BSTR, VTS_NONE)
END_DISPATCH_MAP()

CDBE_ActionPoint *CActionPt::CheckedPoint() {
  // Reports the missing engine point itself, so a caller that gets null only has to return its
  // neutral value and must not report again.
  CDBE_ActionPoint *point = GetDBEObject();
  if (!point) ReportAutoError(AUTO_WrongObject);
  return point;
}

long CActionPt::GetHandle() { return HandleOf(GetDBEObject()); }

// A point that is not created answers FALSE just as a disabled one does.
BOOL CActionPt::IsEnabled() { return m_nState == kEnabled; }

// The engine is asked only when the state really has to change. The thread and the command
// availability are tested first, and the outcome is read from m_nState afterwards.
BOOL CActionPt::SetEnabled(BOOL bEnable) {
  // TRUE when the point is in the state asked for.
  CDBE_ActionPoint *point = GetDBEObject();
  if (!point) return MemberFailed(AUTO_WrongObject);
  // Answers FALSE without a status. Such a point matches neither state below and could otherwise
  // go on to ToggleEnabled.
  if (m_nState == kNotCreated) return FALSE;
  bool matches = bEnable ? m_nState == kEnabled : m_nState == kDisabled;
  // This comes before the availability test, so asking for the state the point already has
  // succeeds even while changes are not allowed, and nobody is notified.
  if (matches) return TRUE;
  CDBE_Thread *thread = point->GetThread();
  if (!thread) return MemberFailed(AUTO_NoPosition);
  if (!ChangeAllowed(thread)) return MemberFailed(RefusalStatus(thread));
  // The result of ToggleEnabled is taken from the state: if it is the same before and after the
  // call, the change did not happen and the client gets AUTO_ActionRefused.
  int before = m_nState;
  ToggleEnabled();
  if (m_nState == before) return MemberFailed(AUTO_ActionRefused);
  if (CActionPtList *list = List()) {
    // A point that the client has not yet passed to InitSet is in no list, so there is nothing to
    // announce. The FALSE skips the validity check in NotifyChange, which could otherwise take the
    // point out of the list here.
    if (list->IndexOf(this) >= 0) list->NotifyChange(0, this, CActionPtList::kChangeEnabled, FALSE, 0);
  }
  return TRUE;
}

// The client receives the unit that belongs to the engine thread, not the thread object itself.
LPDISPATCH CActionPt::GetThread() {
  CDBE_ActionPoint *point = CheckedPoint();
  CUnit *unit = point ? UnitOf(point->GetThread()) : nullptr;
  return DispatchOf(unit);
}

void CActionPt::InitThread(long nThread) {
  CDBE_ActionPoint *point = CheckedPoint();
  if (!point) return;
  // Only a live thread is taken; anything else changes nothing.
  CDBE_Thread *thread = static_cast<CDBE_Thread *>(ResolveHandle(nThread, QC_Thread));
  if (!thread) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  // The unit, the context of a watchpoint and the engine thread are changed together, so that the
  // three keep naming the same thread.
  m_pUnit = UnitOf(thread);
  // The context is the unit's engine thread, or the resolved thread itself when no unit belongs to
  // it. This replaces a context set earlier through CWatchPt::SetContext, so a client that wants
  // its own context must set it after InitThread.
  if (CDBE_WatchPoint *watch = GetEngineWatchPoint())
    watch->SetContext(m_pUnit ? m_pUnit->GetEngineThread() : thread);
  point->SetThread(thread);
}

void CActionPt::InitCount(short nCount) {
  CDBE_ActionPoint *point = CheckedPoint();
  if (!point) return;
  // Counts start at 1. A negative number would turn into a huge one in the cast below: -1 becomes
  // 4294967295 in a 32-bit unsigned long.
  if (nCount < 1) {
    ReportAutoError(AUTO_BadValue);
    return;
  }
  point->SetTargetCount(static_cast<unsigned long>(nCount));
}

BSTR CActionPt::GetCount() {
  CDBE_ActionPoint *point = CheckedPoint();
  if (!point) return TextResult("");
  CString text;
  // The passes so far come first and the target second: a current count of 2 with a target of 5
  // gives "2/5".
  text.Format("%lu/%lu", point->GetCurrentCount(), point->GetTargetCount());
  return TextResult(text);
}

BOOL CActionPt::ModifyTargetCondition(LPCSTR lpszCondition) {
  CActionPtList *list = List();
  // CheckedPoint stands first so that a missing engine point is reported even when there is no
  // list. The list creates the point again with the new condition, and takes a null text as an
  // empty one.
  return CheckedPoint() && list ? list->ModifyCondition(this, lpszCondition) : FALSE;
}

BSTR CActionPt::GetCondition() {
  CDBE_ActionPoint *point = CheckedPoint();
  return TextResult(point ? static_cast<const char *>(point->GetCondition()) : "");
}

void CActionPt::Remove() {
  CDBE_ActionPoint *point = CheckedPoint();
  if (!point) return;
  CDBE_Thread *thread = point->GetThread();
  // The null test must stay in front, because ChangeAllowed dereferences the thread. Both refusals
  // leave through the same report.
  if (!thread || !ChangeAllowed(thread)) {
    ReportAutoError(RefusalStatus(thread));
    return;
  }
  // The list ignores a point it does not hold. For one it holds, it deletes the engine point and
  // gives up its own reference; the client's reference is not touched.
  if (CActionPtList *list = List()) list->Remove(this);
}

short CActionPt::GetAction() { return static_cast<short>(m_nAction); }

void CActionPt::SetAction(short nAction) {
  // The number is stored as given and the list's observers are told; the point is not created
  // again, as it is by the ModifyTarget members.
  m_nAction = nAction;
  NotifyListed(CActionPtList::kChangeAction);
}

void CActionPt::SetActionString(LPCSTR lpszText) {
  m_strActionText = lpszText ? lpszText : "";
  NotifyListed(CActionPtList::kChangeAction);
}

BSTR CActionPt::GetActionString() { return TextResult(m_strActionText); }

// Creates the prepared point on the engine and then lists it, together with any further points the
// engine made for the same request. A second call on a listed point does nothing.
void CActionPt::InitSet() {
  CActionPtList *list = List();
  if (!CheckedPoint() || !list) return;
  if (list->IndexOf(this) >= 0) return;  // set already
  // Set before the call, so that kNotCreated afterwards can only mean that CreateOnEngine put it
  // there. The test below relies on this.
  m_nState = kEnabled;
  CDBEC_List results;
  unsigned long status = CreateOnEngine(&results);
  // The two low bits of the status tell success from the rest: 4 & 3 is 0 and passes, 5 & 3 is 1
  // and does not. kEnginePointSetWithWarning is let through whatever its bits say, but a point
  // left in kNotCreated fails in any case.
  if (((status & 3) != 0 && status != kEnginePointSetWithWarning) || m_nState == kNotCreated) {
    // The client keeps its object; the engine's further points go back.
    while (CDBE_Param further = results.GetNextValueOut()) {
      if (IActionPointHost *host = GetActionPointHost())
        if (IEngineRequests *router = host->GetRouter()) router->DeleteItem(further);
    }
    VYXMessageBox(m_nKind == kWatchPoint ? IDS_APT_WATCH_FAILED : IDS_APT_BREAK_FAILED);
    return;
  }
  // The list takes a reference of its own; the client keeps its one.
  ExternalAddRef();
  // Index -1 appends. When Add returns null it has already discarded the point and released the
  // reference taken above, so no release is needed here.
  if (!list->Add(this, -1)) ReportAutoError(AUTO_PointNotKept);
  while (CDBE_Param further = results.GetNextValueOut()) {
    // Each further engine point gets an object of its own. The list takes over the reference that
    // object is born with, so there is no ExternalAddRef as there is for the client's point.
    if (CDBE_ActionPoint *engine = dynamic_cast<CDBE_ActionPoint *>(further.GetObject()))
      list->Add(new CActionPt(this, engine), -1);
  }
}

BSTR CActionPt::GetExpr1() {
  CDBE_ActionPoint *point = CheckedPoint();
  CDBE_WatchPoint *watch = point ? GetEngineWatchPoint() : nullptr;
  return TextResult(watch ? static_cast<const char *>(watch->GetExpr1()) : "");
}

// TRUE stands for a hardware point; a missing engine point also gives FALSE, but with a status.
BOOL CActionPt::SwProperty() {
  CDBE_ActionPoint *point = CheckedPoint();
  return point && point->IsHardware() ? TRUE : FALSE;
}

BOOL CActionPt::ModifyTargetBPSize(short nSize) {
  CActionPtList *list = List();
  if (!CheckedPoint() || !list) return FALSE;
  // The list's own change skips an engine object of the wrong type but would still remove and
  // create the point again, so the kind is settled before the list is called.
  if (m_nKind != kBreakPoint) return MemberFailed(AUTO_WrongObject);
  if (!IsMemberBreakSize(nSize)) return MemberFailed(AUTO_BadValue);
  return list->ModifyBreakPointSize(this, nSize);
}

short CActionPt::GetBPSize() {
  if (!CheckedPoint()) return 0;
  CDBE_BreakPoint *point = GetEngineBreakPoint();
  // 0 is also the size for either instruction set, so only the reported status tells a missing
  // engine point from such a breakpoint.
  return point ? static_cast<short>(point->GetBreakSize()) : 0;
}

// The first argument is ignored: the list always marks the size as forced. After a successful call
// with 4, the engine object holds a forced size of 4.
BOOL CActionPt::ModifyTargetWPSize(BOOL, short nSize) {
  CActionPtList *list = List();
  if (!CheckedPoint() || !list) return FALSE;
  if (m_nKind != kWatchPoint) return MemberFailed(AUTO_WrongObject);
  return list->ModifyWatchPointSize(this, nSize);
}

short CActionPt::GetHWResource() {
  CDBE_ActionPoint *point = CheckedPoint();
  return point ? static_cast<short>(point->GetHardwareResource()) : 0;
}

// Like IsRegister and IsMemory, this tests its own flag of the watchpoint's location. A breakpoint
// has no such location and answers FALSE without a status.
BOOL CActionPt::IsFixedMemory() {
  CDBE_WatchPoint *watch = CheckedPoint() ? GetEngineWatchPoint() : nullptr;
  return watch && (watch->GetLocationFlags() & CDBE_WatchPoint::kFixedLocation) ? TRUE : FALSE;
}

BOOL CActionPt::IsRegister() {
  CDBE_WatchPoint *watch = CheckedPoint() ? GetEngineWatchPoint() : nullptr;
  return watch && (watch->GetLocationFlags() & CDBE_WatchPoint::kRegisterLocation) ? TRUE : FALSE;
}

BOOL CActionPt::IsMemory() {
  CDBE_WatchPoint *watch = CheckedPoint() ? GetEngineWatchPoint() : nullptr;
  return watch && (watch->GetLocationFlags() & CDBE_WatchPoint::kMemoryLocation) ? TRUE : FALSE;
}

short CActionPt::GetTargetCount() {
  CDBE_ActionPoint *point = CheckedPoint();
  return point ? static_cast<short>(point->GetTargetCount()) : 0;
}

BOOL CActionPt::ModifyTargetCount(short nCount) {
  CActionPtList *list = List();
  if (!CheckedPoint() || !list) return FALSE;
  if (nCount < 1) return MemberFailed(AUTO_BadValue);
  // Has the same lower bound as InitCount, but the point is taken off the engine and created again
  // with the new count instead of being written in place.
  return list->ModifyTargetCount(this, nCount);
}

short CActionPt::GetWPSize() {
  CDBE_WatchPoint *watch = CheckedPoint() ? GetEngineWatchPoint() : nullptr;
  if (!watch) return 0;
  // Reading the size also refreshes the member that GetWatchIsForced returns, so this call changes
  // state although it looks like a plain reader.
  m_bWatchSizeForced = watch->GetForcedSizeFlag() != 0 ? TRUE : FALSE;
  return static_cast<short>(m_bWatchSizeForced ? watch->GetForcedSize() : watch->GetNaturalSize());
}

BOOL CActionPt::ModifyTargetProcessor(long nThread) {
  CActionPtList *list = List();
  if (!CheckedPoint() || !list) return FALSE;
  // Only a live thread is passed on; anything else changes nothing.
  CDBE_Thread *thread = static_cast<CDBE_Thread *>(ResolveHandle(nThread, QC_Thread));
  if (!thread) {
    ReportAutoError(AUTO_NoPosition);
    return FALSE;
  }
  return list->ModifyThread(this, thread);
}

BSTR CActionPt::GetWatchMemAddress() {
  CDBE_WatchPoint *watch = GetEngineWatchPoint();
  if (!watch) return TextResult("");
  CString text;
  // Only the low 32 bits are shown, padded to eight digits: 0x1F0 gives "0x000001F0" and
  // 0x123456780 gives "0x23456780".
  text.Format("0x%08lX", static_cast<unsigned long>(watch->GetMemoryAddress() & 0xFFFFFFFFu));
  return TextResult(text);
}

// Answers from the stored member without asking the engine object; GetWPSize brings it up to date.
BOOL CActionPt::GetWatchIsForced() { return m_bWatchSizeForced; }

BOOL CActionPt::ModifyTargetValue(LPCSTR lpszValue) {
  CActionPtList *list = List();
  if (!CheckedPoint() || !list) return FALSE;
  if (m_nKind != kWatchPoint) return MemberFailed(AUTO_WrongObject);
  // The value is the second expression of the watchpoint, so GetExpr2 reads back what is set here.
  return list->ModifyValue(this, lpszValue);
}

BSTR CActionPt::GetExpr2() {
  CDBE_WatchPoint *watch = CheckedPoint() ? GetEngineWatchPoint() : nullptr;
  return TextResult(watch ? static_cast<const char *>(watch->GetExpr2()) : "");
}

// ------------------------------------------------------------------ CBreakPt

IMPLEMENT_DYNCREATE(CBreakPt, CActionPt)

CBreakPt::CBreakPt() : CActionPt(kBreakPoint) {}

CBreakPt::~CBreakPt() {}

BEGIN_DISPATCH_MAP(CBreakPt, CActionPt)
DISP_FUNCTION(CBreakPt, "SetPosFromAsm", SetPosFromAsm, VT_EMPTY, VTS_I4 VTS_I4)
DISP_FUNCTION(CBreakPt, "SetPosFromObject", SetPosFromObject, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CBreakPt, "SetPosFromSource", SetPosFromSource, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4)
END_DISPATCH_MAP()

CDBE_BreakPoint *CBreakPt::CheckedBreakPoint() {
  CDBE_BreakPoint *point = GetEngineBreakPoint();
  if (!point) ReportAutoError(AUTO_WrongObject);
  return point;
}

void CBreakPt::SetPosFromAsm(long nImage, long nLine) {
  // The class tag is what makes the cast valid: the handle resolves to null unless it names an
  // object of that class. The same holds for the other casts of resolved handles.
  CDBE_AsmLine *line = static_cast<CDBE_AsmLine *>(ResolveHandle(nLine, QC_AsmLine));
  if (!line) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  CDBE_BreakPoint *point = CheckedBreakPoint();
  if (!point) return;
  // Only the line is required. An image handle that does not resolve is passed on as null, whereas
  // SetPosFromSource insists on its image.
  point->SetPosition(static_cast<CDBE_Image *>(ResolveHandle(nImage, QC_Image)), line);
}

void CBreakPt::SetPosFromObject(long nObject) {
  static const tagQuilletClass kPositionClasses[] = {QC_Function, QC_Variable, QC_LowLevel,
                                                     QC_Class,    QC_Context,  QC_CallStackEntry};
  CQuillet *object = nullptr;
  // The classes are tried in the order of the table and the first that fits is kept; the remaining
  // rounds then do nothing.
  for (tagQuilletClass tag : kPositionClasses)
    if (!object) object = ResolveHandle(nObject, tag);
  if (!object) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  CDBE_BreakPoint *point = CheckedBreakPoint();
  if (!point) return;
  point->SetPosition(static_cast<CDBE_Position *>(object), 0);
}

void CBreakPt::SetPosFromSource(long nImage, long nFile, long nLine) {
  CDBE_Image *image = static_cast<CDBE_Image *>(ResolveHandle(nImage, QC_Image));
  CDBE_File *file = static_cast<CDBE_File *>(ResolveHandle(nFile, QC_File));
  CDBE_SourceLine *line = static_cast<CDBE_SourceLine *>(ResolveHandle(nLine, QC_SourceLine));
  // All three handles must resolve before the engine breakpoint is looked at, so a call that is
  // wrong on both counts reports AUTO_NoPosition.
  if (!image || !file || !line) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  CDBE_BreakPoint *point = CheckedBreakPoint();
  if (!point) return;
  point->SetPosition(image, file, line, 0);
}

// ------------------------------------------------------------------ CWatchPt

IMPLEMENT_DYNCREATE(CWatchPt, CActionPt)

CWatchPt::CWatchPt() : CActionPt(kWatchPoint) {}

CWatchPt::~CWatchPt() {}

// MFC searches this map before that of CActionPt, so the GetExpr1 here is the one a client of a
// CWatchPt reaches. It reports AUTO_WrongObject without an engine watchpoint.
BEGIN_DISPATCH_MAP(CWatchPt, CActionPt)
DISP_FUNCTION(CWatchPt, "IsGlobal", IsGlobal, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CWatchPt, "GetContext", GetContext, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CWatchPt, "GetExpr1", GetExpr1, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CWatchPt, "SetContext", SetContext, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CWatchPt, "SetExpr1", SetExpr1, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CWatchPt, "SetExpr2", SetExpr2, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CWatchPt, "IsInScope", IsInScope, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

CDBE_WatchPoint *CWatchPt::CheckedWatchPoint() {
  CDBE_WatchPoint *point = GetEngineWatchPoint();
  if (!point) ReportAutoError(AUTO_WrongObject);
  return point;
}

BOOL CWatchPt::IsGlobal() {
  CDBE_WatchPoint *point = GetEngineWatchPoint();
  return point && point->IsGlobal() ? TRUE : FALSE;
}

LPDISPATCH CWatchPt::GetContext() {
  ReportAutoError(AUTO_WrongObject);
  return nullptr;
}

BSTR CWatchPt::GetExpr1() {
  CDBE_WatchPoint *point = CheckedWatchPoint();
  return TextResult(point ? static_cast<const char *>(point->GetExpr1()) : "");
}

void CWatchPt::SetContext(long nContext) {
  CDBE_Context *context = static_cast<CDBE_Context *>(ResolveHandle(nContext, QC_Context));
  if (!context) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  // Writes the same context that InitThread writes; the later of the two calls wins.
  if (CDBE_WatchPoint *point = CheckedWatchPoint()) point->SetContext(context);
}

void CWatchPt::SetExpr1(LPCSTR lpszText) {
  if (CDBE_WatchPoint *point = CheckedWatchPoint()) point->SetExpr1(lpszText ? lpszText : "");
}

void CWatchPt::SetExpr2(LPCSTR lpszText) {
  // Written into the engine object in place, with null taken as empty text. ModifyTargetValue
  // changes the same expression by creating the point again.
  if (CDBE_WatchPoint *point = CheckedWatchPoint()) point->SetExpr2(lpszText ? lpszText : "");
}

BOOL CWatchPt::IsInScope() {
  CDBE_WatchPoint *point = GetEngineWatchPoint();
  // Both conditions count: a variable of an enclosing scope is out of scope here while an inner
  // one hides it.
  return point && point->IsInOuterScope() && !point->IsHiddenByInnerScope() ? TRUE : FALSE;
}
