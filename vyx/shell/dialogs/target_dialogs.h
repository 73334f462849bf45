// The Set PC and Flash Download dialogs: the Set PC dialog edits a set-PC
// request before its caller sends it (OK sets the request's mode, PC and
// frame pointer); Flash Download makes the flash loader's command line and
// loads the loader as an image on the chosen processor.
#ifndef VYX_SHELL_DIALOGS_TARGET_DIALOGS_H
#define VYX_SHELL_DIALOGS_TARGET_DIALOGS_H

#include "framework.h"
#include "helpers.h"
#include "quillet.h"

class CSiteMan;

class CSetPCDlg : public CTEV3Dialog {
 public:
  explicit CSetPCDlg(CWnd *pParentWnd = nullptr);
  // The request shown and, after OK, changed.
  void SetRequest(CDBEC_SetPCRequest *pRequest);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  afx_msg void OnStackChoice();
  void EnableStack();
  DECLARE_MESSAGE_MAP()

  CString m_strPC;
  CString m_strStack;
  int m_nStackChoice;  // 0 retain, 1 user defined
  CDBEC_SetPCRequest *m_pRequest;
};

class CFlashDownloadDlg : public CTEV3Dialog {
 public:
  CFlashDownloadDlg(CWnd *pParentWnd, CSiteMan *pSiteMan);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  afx_msg void OnAction();
  afx_msg void OnBrowse();
  void EnableImageControls();
  // The image file chosen in the open-file dialog; false when cancelled.
  virtual bool BrowseImage(CString &path);
  DECLARE_MESSAGE_MAP()

  CString m_strProcessor;
  CString m_strImage;
  CString m_strOptions;
  int m_nAction;  // 0 set ethernet address, 1 download
  CSiteMan *m_pSiteMan;
};

#endif
