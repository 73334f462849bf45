// CAddWatchDlg, the Add Watch dialog (template 112): the user types an
// expression, chooses a processor (unit), evaluates it into the dialog's
// own watch list, formats the value there and adds the selected rows to a
// Watch view: the chosen processor's or the system one, on one of its four
// tabs.  The same class adds watches without showing itself (AddWatches).
// Its list is the watch-only list of the dialogs, whose requests come back
// through the dialog's FireControlEvent and go to the site manager or the
// router.
#ifndef VYX_ENGINE_ACTIONPOINTS_ADD_WATCH_DLG_H
#define VYX_ENGINE_ACTIONPOINTS_ADD_WATCH_DLG_H

#include <cstddef>

#include "framework.h"
#include "helpers.h"
#include "quillet.h"
#include "watch_list_owner.h"
#include "watch_only_list_ex.h"

class CRouter;
class CSiteMan;
class CUnit;

// The record of REQ_AddWatchDialog: a watch to show in the dialog.  In the
// 32-bit configuration the offsets are the sender's (static asserts below);
// in the 64-bit one the fields that carry addresses are pointer-sized.
struct tagADD_WATCH_RECORD {
  long word0;           // 0
  unsigned long owner;  // 4: out: the owner word of the unit's processor
  CUnit *unit;          // 8
  CString name;         // 12: the row's name
  long word4;           // 16
  CDBE_Value *value;    // 20: the engine value to show
  long system_view;     // 24: nonzero: the System Watch view
  long tab;             // 28: the Watch view's tab, 0 to 3
};
#if !defined(_WIN64)
static_assert(offsetof(tagADD_WATCH_RECORD, owner) == 4 && offsetof(tagADD_WATCH_RECORD, unit) == 8 &&
                  offsetof(tagADD_WATCH_RECORD, name) == 12 && offsetof(tagADD_WATCH_RECORD, value) == 20 &&
                  offsetof(tagADD_WATCH_RECORD, system_view) == 24 && offsetof(tagADD_WATCH_RECORD, tab) == 28,
              "add-watch record layout");
#endif

class CAddWatchDlg : public CTEV3Dialog, public IWatchListOwner {
 public:
  // The list's group-by-unit option (rows stand under their unit's row).
  enum { kGroupByUnit = 1 };
  // The views of the View group.
  enum { kViewProc = 0, kViewSystem = 1 };
  // CreateExpression's answer when evaluating is not allowed now.
  enum : unsigned long { kEvaluateRefused = 11 };
  // AddEntriesToView's answer when nothing was sent.
  enum : unsigned long { kNothingSent = 1822 };

  CAddWatchDlg(CSiteMan *pSiteMan, CRouter *pRouter, CWnd *pParentWnd = nullptr);
  ~CAddWatchDlg() override;

  // What the callers set before the dialog is shown or AddWatches runs.
  void SetRequestRecord(tagADD_WATCH_RECORD *pRecord) { m_pRecord = pRecord; }
  void SetInitialExpression(LPCSTR lpszText) { m_strInitialExpression = lpszText ? lpszText : ""; }
  void SetTab(int nTab) { m_nTab = nTab; }
  int GetTab() const { return m_nTab; }
  int GetView() const { return m_nView; }
  CWatchOnlyListEx &GetList() { return m_list; }

  BOOL OnInitDialog() override;
  // The processor combo box: every named unit of the site manager with the
  // unit as its item data.
  void FillUnitList();
  // The entries (tagADD_SELECTION) go to the Watch view of the view chosen
  // with SITE_AddWatch and are freed; the status (1822 when nothing was
  // sent), a failing one reported.
  unsigned long AddEntriesToView(CPtrArray &entries);
  // Adds the initial expression of the unit as a watch without showing the
  // dialog: to the Watch system view (bSystem) or the unit's Watch view, on
  // the dialog's tab.  The two words are not read.
  void AddWatches(CUnit *pUnit, BOOL bSystem, LONG_PTR *pWord2, LONG_PTR *pWord3);
  // The engine value of an expression in a context: ROUTER_Ok with the
  // value, kEvaluateRefused (no message) when the command availability
  // refuses, else the failing status after it was reported.
  unsigned long CreateExpression(CDBE_Context *pContext, LPCSTR lpszText, CDBE_Value *&pValue);

  // The list's requests: target 1 to the site manager, 2 to the router; any
  // other target t answers t - 2.
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) override;
  CTargetObj *GetUnit() const override;

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  afx_msg void OnEvaluate();
  afx_msg void OnAddToView();
  afx_msg void OnContextMenu(CWnd *pWnd, CPoint point);
  afx_msg void OnListItemChanged(NMHDR *pNMHDR, LRESULT *pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // The evaluation context of a unit: its thread's selected stack entry,
  // else its thread.
  static CDBE_Context *ContextOf(CUnit *pUnit);
  // The owner word of a unit's processor.
  static unsigned long OwnerOf(CUnit *pUnit);
  // The rows selected now, in list order.
  CPtrArray &SelectedRows(CPtrArray &rows);

  CButton m_btnAddToView;
  CComboBox m_cbProcessor;
  CEdit m_edtExpression;
  CWatchOnlyListEx m_list;
  int m_nTab;   // the selected radio of the tab group, -1 before
  int m_nView;  // kViewProc or kViewSystem, -1 before
  CSiteMan *m_pSiteMan;
  CRouter *m_pRouter;
  tagADD_WATCH_RECORD *m_pRecord;
  CUnit *m_pUnit;
  CString m_strInitialExpression;
  int m_nListOption;
};

#endif
