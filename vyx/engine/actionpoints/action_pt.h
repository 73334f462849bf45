// The action points: CActionPt, the debugger's object for one breakpoint or
// watchpoint, over the engine point it wraps (a CDBE_BreakPoint or a
// CDBE_WatchPoint whose user word points back to it), with what the engine
// does not keep: the unit it was set for, its enabled state, its action on
// a hit with the log text, the state saved while its image reloads and the
// range where the disassembly view last drew it.  CBreakPt and CWatchPt are
// the kinds automation clients make, with their positioning and watch
// members.  Every point is an automation object; the list (CActionPtList)
// holds one reference of each point it keeps and lets the point go where
// it removes it: the engine point is deleted at once, so a point a client
// still holds answers AUTO_WrongObject and is freed at its last release.
#ifndef VYX_ENGINE_ACTIONPOINTS_ACTION_PT_H
#define VYX_ENGINE_ACTIONPOINTS_ACTION_PT_H

#include "action_points.h"
#include "framework.h"
#include "position.h"
#include "quillet.h"

class CImage;
class CTargetObj;
class CTEV3File;
class CUnit;

class CActionPt : public CPosition, public IActionPoint {
  DECLARE_DYNCREATE(CActionPt)
 public:
  // Kinds.
  enum { kBreakPoint = 0, kWatchPoint = 1 };
  // States (of the point, and of its engine point where 0 and 1).
  enum { kEnabled = 0, kDisabled = 1, kNotCreated = 3 };

  // No engine point, kind 0, state and saved state 1.
  CActionPt();
  // As above, with a new local engine point of the kind.
  explicit CActionPt(int nKind);
  // A further point the engine returned when another was created: the
  // other's kind, unit, action, text, saved state and suspending image; the
  // state from the engine point's; the engine point adopted.
  CActionPt(CActionPt *pOther, CDBE_ActionPoint *pEnginePoint);
  // A breakpoint at an engine line (a source line with its file object, at
  // a column; else an assembly line) of an image object (an image, or none).
  CActionPt(CTEV3File *pFile, CDBE_External *pLine, int nColumn, CTargetObj *pImage, CUnit *pUnit, int nAction,
            LPCSTR lpszActionText, long nTargetCount, LPCSTR lpszCondition, int nState, long nSize);
  // A breakpoint at an engine position: stops, hit once, enabled.
  CActionPt(CUnit *pUnit, CDBE_Position *pPosition);
  // A watchpoint on an expression in the unit's context; "item==value" is
  // split into the two expressions.
  CActionPt(LPCSTR lpszExpression, CUnit *pUnit, int nAction, LPCSTR lpszActionText, BOOL bForced, long nForcedSize,
            long nTargetCount, LPCSTR lpszCondition, int nState);
  // A watchpoint from its two expressions as saved; a forced size sets the
  // forced flag and the watch-size-forced field.
  CActionPt(CUnit *pUnit, LPCSTR lpszItem, LPCSTR lpszValue, BOOL bForced, long nForcedSize, long nTargetCount,
            int nAction, LPCSTR lpszActionText, LPCSTR lpszCondition, int nState);
  // The engine point (and a backup) are deleted.
  ~CActionPt() override;

  // ------------------------------------------------ operations
  // Stores the unit, action, text and state; fills the engine point's
  // target count, current count 0, condition, thread and state (1 when the
  // state is 1, else 0).  Answers the engine point.
  CDBE_ActionPoint *Init(CDBE_ActionPoint *pPoint, CUnit *pUnit, int nAction, LPCSTR lpszActionText, int nUnused,
                         long nTargetCount, LPCSTR lpszCondition, int nState);
  // Sets the point on the target: the router's status.  The engine's first
  // point becomes the engine point (the local one is deleted) and the state
  // follows its state; without one the state is 3 and the local point stays,
  // so that the point can still say where it was to be.  The engine's
  // further points stay in the result list.
  unsigned long CreateOnEngine(CDBEC_List *pResults);
  CDBE_ActionPoint *GetDBEObject() const override;
  CString GetActionText() const override;
  // Flips the state and the engine state between 0 and 1 (3 is left alone)
  // and sends the engine point to the engine; a refusal shows "Failed to
  // recreate action point" and puts both back.
  void ToggleEnabled();
  // The engine point's own parent image setting.
  void SetParentImage();
  // The image object of the engine point's parent image, or null.
  CImage *GetParentImage() const;
  // Makes two local copies of the engine point, each with a position of its
  // own: the first becomes the engine point, the second the backup; the old
  // engine point is deleted.  FALSE without an engine point.
  BOOL DetachForModify();
  // Watchpoints: created while the scope starting at the address is not
  // active.
  void SetCreatedOutOfScope(unsigned long long nAddress);
  void SetShownRange(unsigned long long nAddress, unsigned long nSize);
  void ClearShownRange();
  BOOL GetShownRange(unsigned long long &nAddress, unsigned long &nSize) const;

  // ------------------------------------------------ fields
  int GetKind() const { return m_nKind; }
  int GetState() const { return m_nState; }
  void SetState(int nState) { m_nState = nState; }
  int GetSavedState() const { return m_nSavedState; }
  void SetSavedState(int nState) { m_nSavedState = nState; }
  long GetActionCode() const { return m_nAction; }
  void SetActionCode(long nAction) { m_nAction = nAction; }
  void SetActionText(LPCSTR lpszText) { m_strActionText = lpszText ? lpszText : ""; }
  CUnit *GetUnit() const { return m_pUnit; }
  CImage *GetSuspendingImage() const { return m_pSuspendingImage; }
  void SetSuspendingImage(CImage *pImage) { m_pSuspendingImage = pImage; }
  BOOL GetWatchSizeForced() const { return m_bWatchSizeForced; }
  CDBE_BreakPoint *GetEngineBreakPoint() const;
  CDBE_WatchPoint *GetEngineWatchPoint() const;
  CDBE_ActionPoint *GetBackupPoint() const { return m_pBackup; }
  // The backup becomes the engine point again (the engine point there is
  // deleted); FALSE without a backup.
  BOOL RestoreBackup();
  void DeleteBackup();
  // The engine point is handed back to the engine (or deleted, when it is
  // the point's own local one); none after.
  void DeleteEnginePoint();
  // The list let the point go; the forget hook is told.
  void SetDiscarded();
  bool IsDiscarded() const { return m_bDiscarded; }

  // ------------------------------------------------ automation members (ids 1 to 32)
  long GetHandle();
  BOOL IsEnabled();
  // Answers its failure instead of reporting it: AUTO_WrongObject,
  // AUTO_NoPosition (no thread), AUTO_ActionRefused; else 0.
  BOOL SetEnabled(BOOL bEnable);
  LPDISPATCH GetThread();
  void InitThread(long nThread);
  void InitCount(short nCount);
  BSTR GetCount();
  BOOL ModifyTargetCondition(LPCSTR lpszCondition);
  BSTR GetCondition();
  void Remove();
  short GetAction() override;
  void SetAction(short nAction);
  void SetActionString(LPCSTR lpszText);
  BSTR GetActionString();
  void InitSet();
  BSTR GetExpr1();
  BOOL SwProperty();
  BOOL ModifyTargetBPSize(short nSize);
  short GetBPSize();
  BOOL ModifyTargetWPSize(BOOL bUnused, short nSize);
  short GetHWResource();
  BOOL IsFixedMemory();
  BOOL IsRegister();
  BOOL IsMemory();
  short GetTargetCount();
  BOOL ModifyTargetCount(short nCount);
  short GetWPSize();
  BOOL ModifyTargetProcessor(long nThread);
  BSTR GetWatchMemAddress();
  BOOL GetWatchIsForced();
  BOOL ModifyTargetValue(LPCSTR lpszValue);
  BSTR GetExpr2();

 protected:
  // The engine point, or null after AUTO_WrongObject was reported.
  CDBE_ActionPoint *CheckedPoint();
  // The engine point takes the object's place as the engine's user word.
  void Adopt(CDBE_ActionPoint *pPoint, bool bLocal);
  // Notifies the list's views of a change when the list holds the point.
  void NotifyListed(int nChange);

  CDBE_ActionPoint *m_pBackup;  // local copy kept while the point is re-created
  bool m_bLocal;                // the engine point is the point's own local object
  int m_nKind;                  // kBreakPoint or kWatchPoint
  int m_nState;                 // kEnabled, kDisabled or kNotCreated
  int m_nSavedState;            // the state before a suspension
  long m_nAction;               // ACTIONPT_LogAndContinue logs; any other value stops
  CString m_strActionText;      // the log text
  CUnit *m_pUnit;               // the unit the point was set for
  CImage *m_pSuspendingImage;   // the image whose reload suspended the point
  BOOL m_bWatchSizeForced;      // copy of the engine watchpoint's forced flag
  BOOL m_bShownValid;           // where the disassembly view last drew the point
  unsigned long long m_nShownAddress;
  unsigned long m_nShownSize;
  bool m_bDiscarded;

  DECLARE_DISPATCH_MAP()
};

// A breakpoint made by an automation client.
class CBreakPt : public CActionPt {
  DECLARE_DYNCREATE(CBreakPt)
 public:
  CBreakPt();
  ~CBreakPt() override;

  // ------------------------------------------------ automation members (ids 1 to 3)
  void SetPosFromAsm(long nImage, long nLine);
  void SetPosFromObject(long nObject);
  void SetPosFromSource(long nImage, long nFile, long nLine);

 private:
  // The engine breakpoint, or null after AUTO_WrongObject was reported.
  CDBE_BreakPoint *CheckedBreakPoint();

  DECLARE_DISPATCH_MAP()
};

// A watchpoint made by an automation client.
class CWatchPt : public CActionPt {
  DECLARE_DYNCREATE(CWatchPt)
 public:
  CWatchPt();
  ~CWatchPt() override;

  // ------------------------------------------------ automation members (ids 1 to 7)
  BOOL IsGlobal();
  LPDISPATCH GetContext();
  BSTR GetExpr1();
  void SetContext(long nContext);
  void SetExpr1(LPCSTR lpszText);
  void SetExpr2(LPCSTR lpszText);
  BOOL IsInScope();

 private:
  CDBE_WatchPoint *CheckedWatchPoint();

  DECLARE_DISPATCH_MAP()
};

// Told of each action point that the list lets go of and of each one
// destroyed, so that what keeps its pointer without owning it (the line
// marks of the text views) lets go of it too.  One hook; null for none.
using ActionPointForgetHook = void (*)(CActionPt *pPoint);
void SetActionPointForgetHook(ActionPointForgetHook hook);

#endif
