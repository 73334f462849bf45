// The Add Register dialog as far as the site manager uses it: run modally
// for the parameter block of site request 31 (its unit word and register
// list control) with the site manager.
#ifndef VYX_SHELL_DIALOGS_ADD_REGISTER_DIALOG_H
#define VYX_SHELL_DIALOGS_ADD_REGISTER_DIALOG_H

#include "helpers.h"

class CSiteMan;

class CAddRegisterDlg : public CTEV3Dialog {
 public:
  CAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan, CWnd *pParent = nullptr);
  INT_PTR DoModal() override;

 protected:
  void *m_pBlock;
  CSiteMan *m_pSiteMan;
};

#endif
