// CLoadProgressDlg: the modeless "Loading Image" dialog (template 227) the
// main frame shows when an image load takes more than two seconds.  Its
// Stop stops every loading processor and hides the dialog; the frame
// destroys it when the load ends.
#ifndef VYX_SHELL_FRAME_LOAD_PROGRESS_DLG_H
#define VYX_SHELL_FRAME_LOAD_PROGRESS_DLG_H

#include "framework.h"

class IFrameHost;

class CLoadProgressDlg : public CDialog {
 public:
  explicit CLoadProgressDlg(IFrameHost *pApp);
  ~CLoadProgressDlg() override;

  // Made hidden, owned by the frame.
  BOOL CreateHidden(CWnd *pOwner);
  BOOL IsStopped() const { return m_bStopped; }
  CProgressCtrl *GetBar();

  BOOL OnInitDialog() override;
  // Stop: every unit not marked running whose processor is loading is
  // stopped (break mode 1), then the dialog sets its stop flag and hides.
  void OnCancel() override;
  void PostNcDestroy() override {}

 private:
  IFrameHost *m_pApp;
  BOOL m_bStopped = FALSE;
  CProgressCtrl m_bar;
};

#endif
