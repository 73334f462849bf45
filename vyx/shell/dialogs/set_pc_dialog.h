// The Set PC dialog (template 114) as far as the engine router uses it: it
// shows a set-PC request for the user to confirm or change.
#ifndef VYX_SHELL_DIALOGS_SET_PC_DIALOG_H
#define VYX_SHELL_DIALOGS_SET_PC_DIALOG_H

#include "framework.h"
#include "quillet.h"

class CSetPCDlg {
 public:
  explicit CSetPCDlg(CWnd *parent = nullptr);
  ~CSetPCDlg();
  void SetRequest(CDBEC_SetPCRequest *request);
  // IDOK or IDCANCEL.
  INT_PTR DoModal();

 private:
  CDBEC_SetPCRequest *request_ = nullptr;
};

#endif
