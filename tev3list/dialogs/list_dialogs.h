// The two modal dialogs of the list library: Array Expansion (which elements
// of a large array to show) and Default Display Options (the list's display
// format and whether it replaces formats set on single rows).  Their rules
// are in dialog_rules.h.
#ifndef TEV3LIST_DIALOGS_LIST_DIALOGS_H
#define TEV3LIST_DIALOGS_LIST_DIALOGS_H

#include "dialog_rules.h"
#include "helpers.h"
#include "tev3list_api.h"

// The warning box of the Array Expansion rules: the string's text formatted
// with the argument, caption "Warning", an exclamation mark.
TEV3LIST_API void ShowListWarning(HWND owner, UINT stringId, int argument);

// Answers of the Array Expansion dialog's modal run.
enum { ARRAYDLG_ExpandAll = 0, ARRAYDLG_Limit = 1, ARRAYDLG_Cancel = 2 };

class TEV3LIST_API CArrayExpansionDlg : public CTEV3Dialog {
  DECLARE_DYNAMIC(CArrayExpansionDlg)
 public:
  explicit CArrayExpansionDlg(CWnd *pParentWnd = nullptr);
  ~CArrayExpansionDlg() override;

  BOOL OnInitDialog() override;

  CString m_strCaption;  // "%s[%d]": the array's expression and element count
  int m_nStart;
  int m_nEnd;
  int m_nAvailable;  // list items still free
  int m_nHighest;    // element count - 1

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnEditChange();
  bool m_bShown;  // set once the fields hold their first values
  afx_msg void OnExpandAll();
  afx_msg void OnLimitExpansion();
  DECLARE_MESSAGE_MAP()
};

class TEV3LIST_API CWatchAndVarProp : public CTEV3Dialog {
  DECLARE_DYNAMIC(CWatchAndVarProp)
 public:
  CWatchAndVarProp(CDisplayEnumeration &formats, CWnd *pParentWnd = nullptr);
  ~CWatchAndVarProp() override;

  BOOL OnInitDialog() override;
  // Adds one item carrying a format id.
  HTREEITEM InsertTreeItem(const char *label, unsigned formatId, HTREEITEM parent);

  CTreeCtrl m_tree;
  int m_nApplyTo;      // -1 until chosen; 0 All, 1 Default only
  unsigned m_nFormat;  // the chosen display format id
  CDisplayEnumeration &m_formats;
  HTREEITEM m_hSelect;  // the item of the chosen format

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  void OnOK() override;
  afx_msg BOOL OnHelpInfo(HELPINFO *pHelpInfo);
  DECLARE_MESSAGE_MAP()
};

#endif
