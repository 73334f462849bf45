// Dialogs: modal and modeless dialogs from templates of the resource chain,
// data exchange between controls and members with its checks, property sheets
// and pages, and the file and font dialogs.
#ifndef FW_DLG_H
#define FW_DLG_H

#include <commdlg.h>
#include <prsht.h>

#include "fw_ctrl.h"

class FW_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd *pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog until EndDialog; its result (IDOK, IDCANCEL, ...), or -1
  // when the dialog could not be made.
  virtual INT_PTR DoModal();
  // A modeless dialog.
  virtual BOOL Create(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
  virtual BOOL Create(LPCSTR lpszTemplateName, CWnd *pParentWnd = nullptr);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG *pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;

  // The default push button (DM_SETDEFID).
  void SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
  DWORD GetDefID() const { return DWORD(SendMessage(DM_GETDEFID)); }
  void GotoDlgCtrl(CWnd *pWndCtrl);
  void NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
  void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO *pHelpInfo);
  afx_msg void OnHelp();
  afx_msg void OnOKCommand() { OnOK(); }
  afx_msg void OnCancelCommand() { OnCancel(); }
  afx_msg void OnClose();

  LPCSTR m_lpszTemplateName;
  UINT m_nIDHelp;
  CWnd *m_pParentWnd;

 protected:
  DECLARE_MESSAGE_MAP()
  // Makes the window from the template; TRUE when it is there.
  BOOL CreateFromTemplate(LPCSTR lpszTemplateName, HWND hWndParent);
  HWND PreModal();
  void PostModal();
};

// The data exchange record: the direction, the dialog, and the control last
// prepared (the one a failed check puts the focus on).
class FW_API CDataExchangeRecord {
 public:
  CDataExchangeRecord(CWnd *pDlgWnd, BOOL bSaveAndValidate);
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // A check failed (its message was shown): focus on the last control, its
  // text selected when it is an edit, and the exchange ends with a
  // CUserException.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd *m_pDlgWnd;
  HWND m_hWndLastControl;
  BOOL m_bEditLastControl;
};

FW_API void AFXAPI DDX_Control(CDataExchangeRecord *pDX, int nIDC, CWnd &rControl);
FW_API void AFXAPI DDX_Text(CDataExchangeRecord *pDX, int nIDC, int &value);
FW_API void AFXAPI DDX_Text(CDataExchangeRecord *pDX, int nIDC, UINT &value);
FW_API void AFXAPI DDX_Text(CDataExchangeRecord *pDX, int nIDC, long &value);
FW_API void AFXAPI DDX_Text(CDataExchangeRecord *pDX, int nIDC, DWORD &value);
FW_API void AFXAPI DDX_Text(CDataExchangeRecord *pDX, int nIDC, CString &value);
FW_API void AFXAPI DDX_Check(CDataExchangeRecord *pDX, int nIDC, int &value);
// A group of radio buttons starting at nIDC: the index of the checked one, -1
// for none.
FW_API void AFXAPI DDX_Radio(CDataExchangeRecord *pDX, int nIDC, int &value);
FW_API void AFXAPI DDX_CBString(CDataExchangeRecord *pDX, int nIDC, CString &value);
FW_API void AFXAPI DDX_CBStringExact(CDataExchangeRecord *pDX, int nIDC, CString &value);
FW_API void AFXAPI DDX_CBIndex(CDataExchangeRecord *pDX, int nIDC, int &index);
FW_API void AFXAPI DDX_LBString(CDataExchangeRecord *pDX, int nIDC, CString &value);
FW_API void AFXAPI DDX_LBIndex(CDataExchangeRecord *pDX, int nIDC, int &index);
FW_API void AFXAPI DDV_MaxChars(CDataExchangeRecord *pDX, const CString &value, int nChars);
FW_API void AFXAPI DDV_MinMaxInt(CDataExchangeRecord *pDX, int value, int minVal, int maxVal);
FW_API void AFXAPI DDV_MinMaxLong(CDataExchangeRecord *pDX, long value, long minVal, long maxVal);
FW_API void AFXAPI DDV_MinMaxUInt(CDataExchangeRecord *pDX, UINT value, UINT minVal, UINT maxVal);
FW_API void AFXAPI DDV_MinMaxDWord(CDataExchangeRecord *pDX, DWORD value, DWORD minVal, DWORD maxVal);

// A page of a property sheet.  Apply runs the page's OK handling (OnApply,
// whose default calls OnOK); the modified mark enables the sheet's Apply
// button.
class FW_API CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  ~CPropertyPage() override;
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bChanged; }
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnQueryCancel();
  void OnOK() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;
  BOOL PreTranslateMessage(MSG *pMsg) override;

  PROPSHEETPAGEA m_psp;
  CString m_strCaption;
  BOOL m_bChanged;
  HGLOBAL m_hTemplateCopy;
};

class FW_API CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(UINT nIDCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCSTR pszCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;
  void AddPage(CPropertyPage *pPage);
  void RemovePage(CPropertyPage *pPage);
  int GetPageCount() const { return m_pages.GetSize(); }
  CPropertyPage *GetPage(int nPage) const { return static_cast<CPropertyPage *>(m_pages.GetAt(nPage)); }
  CPropertyPage *GetActivePage() const;
  BOOL SetActivePage(int nPage);
  void SetTitle(LPCSTR lpszText, UINT nStyle = 0);
  virtual INT_PTR DoModal();
  BOOL Create(CWnd *pParentWnd = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0);
  void EndDialog(int nEndID);
  BOOL PreTranslateMessage(MSG *pMsg) override;

  PROPSHEETHEADERA m_psh;
  CString m_strCaption;
  CPtrArray m_pages;
  CWnd *m_pParentWnd;
  UINT m_nStartPage;
  // Where the sheet's window was made, and whether it has shown.
  CPoint m_ptMade;
  BOOL m_bOpened = FALSE;

 protected:
  void BuildHeader(PROPSHEETPAGEA *pPages);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()
};

class FW_API CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd *pParentWnd);
  void OnOK() override;
  void OnCancel() override;
};

// The open and save dialogs: filters written "text|pattern|...||", a default
// extension, flags, a child template below the file list, and the file-name
// check OnFileNameOK (TRUE keeps the dialog open).
class FW_API CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
              CWnd *pParentWnd = nullptr);
  ~CFileDialog() override;
  INT_PTR DoModal() override;
  // The chosen path; while the dialog runs, the name it would answer now,
  // and inside OnFileNameOK the name the user confirmed (a typed full path
  // as it was typed, a bare name in the folder shown).
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // Multiple selection: the chosen paths in turn.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION &pos) const;
  // The buffer of the names answered: m_ofn.lpstrFile (a caller may give
  // its own, longer one), else the dialog's own.
  LPCSTR FileNames() const;
  // Called when the user presses Open or Save with a name; TRUE refuses the
  // name and keeps the dialog open.
  virtual BOOL OnFileNameOK();
  virtual void OnInitDone();
  virtual void OnFileNameChange();
  virtual void OnFolderChange();
  virtual void OnTypeChange();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;
  BOOL OnInitDialog() override;

  OPENFILENAMEA m_ofn;
  BOOL m_bOpenFileDialog;
  CString m_strFilter;
  CString m_strDefExt;
  char m_szFileName[4096];
  char m_szFileTitle[256];
  // Set while OnFileNameOK runs: the dialog has put the confirmed name into
  // the file-name buffer.
  BOOL m_bFileNameConfirmed;
};

// The font dialog; CF_FIXEDPITCHONLY in m_cf.Flags offers fixed-pitch faces only.
class FW_API CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC *pdcPrinter = nullptr, CWnd *pParentWnd = nullptr);
  INT_PTR DoModal() override;
  void GetCurrentFont(LPLOGFONTA lplf);
  CString GetFaceName() const { return m_lf.lfFaceName; }
  int GetSize() const { return m_cf.iPointSize; }
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic; }

  CHOOSEFONTA m_cf;
  LOGFONTA m_lf;
};

#endif
