// CPlainSearchDlg: the plain modeless form of the frame's Search Source
// dialog (template 107) until it is built: a dialog of its template that OK
// and Cancel hide.
#ifndef VYX_SHELL_FRAME_PLAIN_SEARCH_DLG_H
#define VYX_SHELL_FRAME_PLAIN_SEARCH_DLG_H

#include "framework.h"

class CPlainSearchDlg : public CDialog {
 public:
  explicit CPlainSearchDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}
  ~CPlainSearchDlg() override {
    if (m_hWnd) DestroyWindow();
  }
  void OnOK() override { ShowWindow(SW_HIDE); }
  void OnCancel() override { ShowWindow(SW_HIDE); }
  void PostNcDestroy() override {}  // the frame owns the dialog
};

#endif
