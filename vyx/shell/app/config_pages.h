// The pages of the Configure Interface sheet, in its order: General, Views,
// Formatting, Session File, Toolbars and Timed Refresh.  Each page copies
// the main frame's settings when it is initialised, checks them through the
// framework's data exchange (a value outside its range is refused with the
// framework's message and the page stays open), marks the sheet modified
// when a control changes, and on Apply writes them back to the frame with
// the action that makes them take effect.  RunConfigureInterface runs the
// sheet (the application's answer to CMainFrame::ShowConfigureInterface).
#ifndef VYX_SHELL_APP_CONFIG_PAGES_H
#define VYX_SHELL_APP_CONFIG_PAGES_H

#include "framework.h"

class CMainFrame;

// A page over the main frame given (the application's main window when none
// is given).
class CConfigPage : public CPropertyPage {
 public:
  CConfigPage(UINT nIDTemplate, CMainFrame *pFrame);
  CMainFrame *GetFrame() const { return m_pFrame; }

 protected:
  // Marks the sheet modified once the controls have been filled.
  void Changed();
  afx_msg void OnControlChanged() { Changed(); }
  void EnableItem(int nID, BOOL bEnable);

  CMainFrame *m_pFrame;
  BOOL m_bReady = FALSE;  // the controls have been filled
};

class CConfigGeneral : public CConfigPage {
 public:
  explicit CConfigGeneral(CMainFrame *pFrame = nullptr);
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  BOOL OnInitDialog() override;
  // Takes the drop-down list's selection (the base apply calls it).
  void OnOK() override;
  BOOL OnApply() override;

  // The drop-down index of a target connection, and the connection of an index.
  static int ConnectionIndex(int nConnection);
  static int ConnectionOfIndex(int nIndex);

  int m_bReportExceptions;
  int m_bReportAllWarnings;
  int m_bAutoSession;
  int m_nTargetConnection;
  int m_nRecentSizes[4];
  int m_nConnectionIndex;
  BOOL m_bSizesChanged = FALSE;

 protected:
  afx_msg void OnSizeChanged();
  DECLARE_MESSAGE_MAP()
};

class CConfigView : public CConfigPage {
 public:
  explicit CConfigView(CMainFrame *pFrame = nullptr);
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  LOGFONTA m_lfGeneral;
  LOGFONTA m_lfFixed;
  int m_nTabSize;
  int m_nInterleave;
  int m_bShowLineNumbers;
  int m_bShowMargin;
  int m_bShowTooltips;
  int m_nViewState;
  BOOL m_bFontsChanged = FALSE;
  BOOL m_bTabSizeChanged = FALSE;

 protected:
  // The font dialog over the page's copy of a font; TRUE when it was changed.
  BOOL ChooseFont(LOGFONTA &font, BOOL bFixedOnly, int nButton);
  afx_msg void OnGeneralFont();
  afx_msg void OnFixedFont();
  afx_msg void OnTabSizeChanged();
  afx_msg void OnTabSizeFocus();
  DECLARE_MESSAGE_MAP()
};

class CConfigFormat : public CConfigPage {
 public:
  enum { kGroups = 6 };
  explicit CConfigFormat(CMainFrame *pFrame = nullptr);
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  // Per group, in the page's order (decimal, hex, single, double, Q15, Q31):
  // 0 Auto, 1 User; the user format.
  int m_nKind[kGroups];
  CString m_strFormat[kGroups];
  int m_nThreshold;

 protected:
  void EnableEdits();
  afx_msg void OnKindClicked() {
    EnableEdits();
    Changed();
  }
  DECLARE_MESSAGE_MAP()
};

class CConfigSession : public CConfigPage {
 public:
  explicit CConfigSession(CMainFrame *pFrame = nullptr);
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  int m_bReselectTarget;
  int m_bReloadImages;
  int m_bRunScript;
  CString m_strScript;

 protected:
  afx_msg void OnReselectTarget();
  afx_msg void OnRunScript();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};

class CConfigToolbar : public CConfigPage {
 public:
  enum { kToolbars = 6 };
  explicit CConfigToolbar(CMainFrame *pFrame = nullptr);
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  // In the order of the checks: File, Search, Processor Views, System Views,
  // Execute, Help.
  int m_bShow[kToolbars];

 protected:
  DECLARE_MESSAGE_MAP()
};

class CConfigRefresh : public CConfigPage {
 public:
  explicit CConfigRefresh(CMainFrame *pFrame = nullptr);
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  int m_bEnable;
  int m_nTenths;  // the interval in tenths of a second
  int m_bTerminate;

 protected:
  afx_msg void OnEnableClicked();
  afx_msg void OnSpin(NMHDR *pNMHDR, LRESULT *pResult);
  DECLARE_MESSAGE_MAP()
};

// The modal sheet "Configure Interface" with the six pages over the frame;
// the sheet's answer.
INT_PTR RunConfigureInterface(CMainFrame *pFrame);

#endif
