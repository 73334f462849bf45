// The action point objects: construction, creation on the target, enabling,
// detaching for a modification and the engine point's end.
#include "action_pt.h"

#include <cstring>

#include "action_point_host.h"
#include "action_pt_list.h"
#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "status_words.h"
#include "target_objects.h"
#include "tev3_file.h"

namespace {

// The text the failing toggle shows (it has no string of its own).
const char kRecreateFailedText[] = "Failed to recreate action point";

// Null both when no host is installed and when the host has no router, so each caller has to
// handle a point that cannot reach the engine.
IEngineRequests *PointRouter() {
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetRouter() : nullptr;
}

// The engine's state of a point state: 1 disabled, else 0.
unsigned long EngineStateOf(int state) { return state == CActionPt::kDisabled ? 1 : 0; }

// The point's state of an engine state: 0 and 1 as they are, anything else
// not created.
int StateOfEngine(unsigned long state) {
  // The mapping is not the inverse of EngineStateOf: kNotCreated (3) goes out as engine state 0,
  // and a 0 read back here gives kEnabled.
  return state == 0 ? CActionPt::kEnabled : state == 1 ? CActionPt::kDisabled : CActionPt::kNotCreated;
}

CDBE_Thread *EngineThreadOf(CUnit *unit) { return unit ? unit->GetEngineThread() : nullptr; }

ActionPointForgetHook g_forgetHook = nullptr;

}  // namespace

void SetActionPointForgetHook(ActionPointForgetHook hook) { g_forgetHook = hook; }

// Run-time creation goes through the default constructor, so a point made that way has no engine
// point until one is adopted.
IMPLEMENT_DYNCREATE(CActionPt, CPosition)

CActionPt::CActionPt()
    : m_pBackup(nullptr),
      m_bLocal(false),
      m_nKind(kBreakPoint),
      m_nState(kDisabled),
      m_nSavedState(kDisabled),
      m_nAction(0),
      m_pUnit(nullptr),
      m_pSuspendingImage(nullptr),
      m_bWatchSizeForced(FALSE),
      m_bShownValid(FALSE),
      m_nShownAddress(0),
      m_nShownSize(0),
      m_bDiscarded(false) {}

CActionPt::CActionPt(int nKind) : CActionPt() {
  // Any value but kWatchPoint counts as a breakpoint, e.g. 7 gives 0, which keeps the kind in step
  // with the engine object made below.
  m_nKind = nKind == kWatchPoint ? kWatchPoint : kBreakPoint;
  Adopt(m_nKind == kWatchPoint ? static_cast<CDBE_ActionPoint *>(new CDBE_WatchPoint)
                               : static_cast<CDBE_ActionPoint *>(new CDBE_BreakPoint),
        true);
}

CActionPt::CActionPt(CActionPt *pOther, CDBE_ActionPoint *pEnginePoint) : CActionPt() {
  if (pOther) {
    m_nKind = pOther->m_nKind;
    m_pUnit = pOther->m_pUnit;
    m_nAction = pOther->m_nAction;
    m_strActionText = pOther->m_strActionText;
    m_nSavedState = pOther->m_nSavedState;
    m_pSuspendingImage = pOther->m_pSuspendingImage;
  }
  m_nState = pEnginePoint ? StateOfEngine(pEnginePoint->GetState()) : kNotCreated;
  // Adopted as the engine's own object, so DeleteEnginePoint later hands it to the router instead
  // of deleting it here.
  if (pEnginePoint) Adopt(pEnginePoint, false);
  m_bWatchSizeForced = FALSE;
}

CActionPt::CActionPt(CTEV3File *pFile, CDBE_External *pLine, int nColumn, CTargetObj *pImage, CUnit *pUnit,
                     int nAction, LPCSTR lpszActionText, long nTargetCount, LPCSTR lpszCondition, int nState,
                     long nSize)
    : CActionPt() {
  m_nKind = kBreakPoint;
  CDBE_BreakPoint *point = new CDBE_BreakPoint;
  Adopt(point, true);
  // The type check guards the downcast; a target object that is no image leaves the position
  // without an engine image.
  CImage *image = pImage && pImage->GetType() == TARGETOBJ_Image ? static_cast<CImage *>(pImage) : nullptr;
  CDBE_Image *engineImage = image ? image->GetEngineImage() : nullptr;
  if (pFile) {
    // The cast yields null when the line is not a source line, and the column is set only if the
    // engine point then has a position.
    point->SetPosition(engineImage, pFile->GetEngineFile(), dynamic_cast<CDBE_SourceLine *>(pLine), 1);
    if (point->GetPosition()) point->GetPosition()->SetColumn(nColumn);
    point->SetSourcePosFlag(1);
  } else {
    point->SetPosition(engineImage, dynamic_cast<CDBE_AsmLine *>(pLine));
  }
  point->SetBreakSize(static_cast<unsigned long>(nSize));
  Init(point, pUnit, nAction, lpszActionText, 0, nTargetCount, lpszCondition, nState);
}

CActionPt::CActionPt(CUnit *pUnit, CDBE_Position *pPosition) : CActionPt() {
  m_nKind = kBreakPoint;
  CDBE_BreakPoint *point = new CDBE_BreakPoint;
  Adopt(point, true);
  point->SetPosition(pPosition, 0);
  point->SetBreakSize(0);
  Init(point, pUnit, 0, "", 0, 1, "", kEnabled);
}

CActionPt::CActionPt(LPCSTR lpszExpression, CUnit *pUnit, int nAction, LPCSTR lpszActionText, BOOL bForced,
                     long nForcedSize, long nTargetCount, LPCSTR lpszCondition, int nState)
    : CActionPt() {
  m_nKind = kWatchPoint;
  CDBE_WatchPoint *point = new CDBE_WatchPoint;
  Adopt(point, true);
  point->SetContext(EngineThreadOf(pUnit));
  CString text = lpszExpression ? lpszExpression : "";
  // Only the first "==" splits, and blanks stay: "x==5" is found at 1 and gives "x" and "5", while
  // "a==b==c" gives "a" and "b==c". Without "==" the second expression is left unset.
  int split = text.Find("==");
  if (split >= 0) {
    point->SetExpr1(text.Left(split));
    point->SetExpr2(text.Mid(split + 2));
  } else {
    point->SetExpr1(text);
  }
  point->SetForcedSizeFlag(bForced ? 1 : 0);
  point->SetForcedSize(static_cast<unsigned long long>(static_cast<long long>(nForcedSize)));
  Init(point, pUnit, nAction, lpszActionText, 0, nTargetCount, lpszCondition, nState);
}

CActionPt::CActionPt(CUnit *pUnit, LPCSTR lpszItem, LPCSTR lpszValue, BOOL bForced, long nForcedSize,
                     long nTargetCount, int nAction, LPCSTR lpszActionText, LPCSTR lpszCondition, int nState)
    : CActionPt() {
  m_nKind = kWatchPoint;
  CDBE_WatchPoint *point = new CDBE_WatchPoint;
  Adopt(point, true);
  point->SetContext(EngineThreadOf(pUnit));
  point->SetExpr1(lpszItem ? lpszItem : "");
  point->SetExpr2(lpszValue ? lpszValue : "");
  // An unforced size is ignored: the engine point then keeps the flag and size it was constructed
  // with.
  if (bForced) {
    point->SetForcedSizeFlag(1);
    point->SetForcedSize(static_cast<unsigned long long>(static_cast<long long>(nForcedSize)));
    m_bWatchSizeForced = TRUE;
  }
  Init(point, pUnit, nAction, lpszActionText, 0, nTargetCount, lpszCondition, nState);
}

// The hook runs first, while the engine point still exists. A point the list had discarded is
// reported here a second time, so the hook must accept a pointer it has already let go of.
CActionPt::~CActionPt() {
  if (g_forgetHook) g_forgetHook(this);
  DeleteEnginePoint();
  DeleteBackup();
}

// The flag is set before the hook runs, so the hook already sees the point as discarded. The
// engine point is not deleted here.
void CActionPt::SetDiscarded() {
  m_bDiscarded = true;
  if (g_forgetHook) g_forgetHook(this);
}

// ------------------------------------------------------------------ operations

void CActionPt::Adopt(CDBE_ActionPoint *pPoint, bool bLocal) {
  // The previous pointer is overwritten without being released, so callers get rid of the old
  // engine point first, unless it is the same object.
  m_pEngineObject = pPoint;
  m_bLocal = pPoint && bLocal;
  // The class has more than one base, so the stored address is that of the CCmdTarget part; code
  // reading the user word back must start from that type.
  if (pPoint) pPoint->SetGUIHandle(static_cast<CCmdTarget *>(this));
}

CDBE_ActionPoint *CActionPt::GetDBEObject() const { return static_cast<CDBE_ActionPoint *>(m_pEngineObject); }

// The engine object's own type decides, not m_nKind, so the downcast holds and a watchpoint or a
// missing engine point answers null.
CDBE_BreakPoint *CActionPt::GetEngineBreakPoint() const {
  CDBE_ActionPoint *point = GetDBEObject();
  return point && point->Type() == QC_BreakPoint ? static_cast<CDBE_BreakPoint *>(point) : nullptr;
}

CDBE_WatchPoint *CActionPt::GetEngineWatchPoint() const {
  CDBE_ActionPoint *point = GetDBEObject();
  return point && point->Type() == QC_WatchPoint ? static_cast<CDBE_WatchPoint *>(point) : nullptr;
}

CString CActionPt::GetActionText() const { return m_strActionText; }

CDBE_ActionPoint *CActionPt::Init(CDBE_ActionPoint *pPoint, CUnit *pUnit, int nAction, LPCSTR lpszActionText, int,
                                  long nTargetCount, LPCSTR lpszCondition, int nState) {
  m_pUnit = pUnit;
  m_nAction = nAction;
  m_strActionText = lpszActionText ? lpszActionText : "";
  m_nState = nState;
  if (pPoint) {
    pPoint->SetTargetCount(static_cast<unsigned long>(nTargetCount));
    pPoint->SetCurrentCount(0);
    pPoint->SetCondition(lpszCondition ? lpszCondition : "");
    pPoint->SetThread(EngineThreadOf(pUnit));
    // The engine knows only the two states here, so a point kept as kNotCreated (3) is passed on
    // as 0.
    pPoint->SetState(EngineStateOf(nState));
  }
  return pPoint;
}

// Success is judged by the point the engine puts in the result list, not by the status. Without a
// router the answer is still ROUTER_Ok, so callers must look at the state to learn whether the
// point exists on the target.
unsigned long CActionPt::CreateOnEngine(CDBEC_List *pResults) {
  IEngineRequests *router = PointRouter();
  CDBE_ActionPoint *given = GetDBEObject();
  if (!router || !given) {
    m_nState = kNotCreated;
    return ROUTER_Ok;
  }
  unsigned long status = router->ModifyActionPoint(given, pResults);
  CDBE_ActionPoint *made = pResults ? static_cast<CDBE_ActionPoint *>(pResults->GetNextValueOut()) : nullptr;
  if (made && (made->Type() != QC_BreakPoint && made->Type() != QC_WatchPoint)) made = nullptr;
  if (!made) {
    m_nState = kNotCreated;
    return status;
  }
  // When the engine returns the same object, deleting the old engine point would destroy the one
  // about to be adopted. A different object replaces the old one, which is released first.
  if (made == given)
    m_bLocal = false;  // the engine kept the very object: it is the engine's now
  else
    DeleteEnginePoint();
  Adopt(made, false);
  m_nState = StateOfEngine(made->GetState());
  return status;
}

void CActionPt::ToggleEnabled() {
  CDBE_ActionPoint *point = GetDBEObject();
  if (!point || (m_nState != kEnabled && m_nState != kDisabled)) return;
  int before = m_nState;
  unsigned long engineBefore = point->GetState();
  m_nState = before == kEnabled ? kDisabled : kEnabled;
  // The new state has to be in the engine point before SetData sends that object.
  point->SetState(EngineStateOf(m_nState));
  IEngineRequests *router = PointRouter();
  // A missing router is handled like a refusal: the message is shown and both states go back.
  if (router && router->SetData(point) == ROUTER_Ok) return;
  VYXMessageBox(kRecreateFailedText);
  m_nState = before;
  point->SetState(engineBefore);
}

void CActionPt::SetParentImage() {
  if (CDBE_ActionPoint *point = GetDBEObject()) point->SetParentImage();
}

CImage *CActionPt::GetParentImage() const {
  CDBE_ActionPoint *point = GetDBEObject();
  CDBE_Image *image = point ? point->GetParentImage() : nullptr;
  return image ? ImageObjectOf(image) : nullptr;
}

BOOL CActionPt::DetachForModify() {
  CDBE_ActionPoint *old = GetDBEObject();
  if (!old) return FALSE;
  // Each copy owns a position of its own, so the old point and either copy
  // go without taking another's position with them.
  CDBE_ActionPoint *first = old->MakeCopy();
  // Both copies are taken from the old point, so it may go only after the second is made. A backup
  // left from an earlier detach is dropped here.
  DeleteBackup();
  m_pBackup = old->MakeCopy();
  DeleteEnginePoint();
  Adopt(first, true);
  return TRUE;
}

// The restored point is a local copy, so it is not set on the target until CreateOnEngine sends
// it.
BOOL CActionPt::RestoreBackup() {
  if (!m_pBackup) return FALSE;
  DeleteEnginePoint();
  CDBE_ActionPoint *backup = m_pBackup;
  // Ownership moves to the engine point; if the field kept the pointer, DeleteBackup would delete
  // the same object again.
  m_pBackup = nullptr;
  Adopt(backup, true);
  return TRUE;
}

void CActionPt::DeleteBackup() {
  delete m_pBackup;
  m_pBackup = nullptr;
}

void CActionPt::DeleteEnginePoint() {
  CDBE_ActionPoint *point = GetDBEObject();
  // Cleared before the release, so code called during it finds no engine point rather than one
  // that is going away.
  m_pEngineObject = nullptr;
  if (!point) return;
  if (m_bLocal) {
    delete point;
  } else if (IEngineRequests *router = PointRouter()) {
    // Without a router the engine's object is merely let go, since only a local one may be deleted
    // here.
    router->DeleteItem(point);
  }
  m_bLocal = false;
}

// Does nothing for a breakpoint, for which GetEngineWatchPoint answers null.
void CActionPt::SetCreatedOutOfScope(unsigned long long nAddress) {
  if (CDBE_WatchPoint *point = GetEngineWatchPoint()) point->SetCreatedOutOfScope(nAddress);
}

void CActionPt::SetShownRange(unsigned long long nAddress, unsigned long nSize) {
  m_nShownAddress = nAddress;
  m_nShownSize = nSize;
  m_bShownValid = TRUE;
}

void CActionPt::ClearShownRange() {
  m_nShownAddress = 0;
  m_nShownSize = 0;
  m_bShownValid = FALSE;
}

// Both outputs are written even when the answer is FALSE; they are then 0 and 0, as after
// ClearShownRange.
BOOL CActionPt::GetShownRange(unsigned long long &nAddress, unsigned long &nSize) const {
  nAddress = m_nShownAddress;
  nSize = m_nShownSize;
  return m_bShownValid;
}

void CActionPt::NotifyListed(int nChange) {
  IActionPointHost *host = GetActionPointHost();
  CActionPtList *list = host ? host->GetActionPtList() : nullptr;
  // A point the list does not hold, such as one still being set up, causes no notification.
  if (list && list->IndexOf(this) >= 0) list->NotifyChange(0, this, nChange, FALSE, 0);
}
