// CFrameStatus: the main frame's status bar and busy indicator, an object
// of the frame.  It owns the status bar (a child of the frame's window) and
// shows the debugger's texts in its panes, the status message set from any
// thread, and the busy indicator: the progress control in the status bar
// (timer 7002 of the frame's window) with its "Loading Image" dialog.  The
// router sees it as IRouterProgress.  GUI thread only, except
// SetStatusMessage with a text.
#ifndef VYX_SHELL_FRAME_FRAME_STATUS_H
#define VYX_SHELL_FRAME_FRAME_STATUS_H

#include <cstdint>
#include <mutex>

#include "docking.h"
#include "framework.h"
#include "quillet.h"
#include "router_frame.h"

class CLoadProgressDlg;
class CMainFrame;

class CFrameStatus : public IRouterProgress {
 public:
  explicit CFrameStatus(CMainFrame &frame) : m_frame(frame) {}
  ~CFrameStatus() override = default;
  CFrameStatus(const CFrameStatus &) = delete;
  CFrameStatus &operator=(const CFrameStatus &) = delete;

  // The status bar with its panes made (FALSE when it cannot be), and
  // destroyed.
  BOOL CreateStatusBar();
  void DestroyStatusBar();
  CStatusBar &GetStatusBar() { return m_wndStatusBar; }

  // ---- the panes' texts
  void SetStatusPosition(int nColumn, int nLine);
  void ClearStatusPosition();
  // Any thread: with a text, stores it and posts WM_MAINFRAME_STATUS_TEXT;
  // with null (GUI thread), shows the stored text in pane 3.
  void SetStatusMessage(const char *text) override;
  void ClearStatusMessage();
  void SetStatusImageName(LPCSTR lpszName);
  void ResetStatusImage();
  void SetStatusUnitName(LPCSTR lpszName);
  void SetStatusTarget(LPCSTR lpszName);
  void ResetStatusUnit();
  void ResetStatusTarget();
  void SetStatusOperation(LPCSTR lpszText);
  // The text's extent in the status bar's font; FALSE when no drawing
  // context is available.
  BOOL GetStatusTextWidth(LPCSTR lpszText, CSize &size);
  void RepositionProgressControl();

  // ---- the busy indicator
  void BeginProgress(UINT nTextId) override;
  void EndProgress() override;
  void CheckRunningProcessors(int nFlags) override { CheckRunningProcessorsNow(nFlags); }
  // Starts the busy indicator for a running processor (else, with a flag,
  // shows "Running Image" again): CDBE_Thread::kRunning, 0 when none runs.
  int CheckRunningProcessorsNow(int nFlag);
  // Timer 7002's tick.
  void OnProgressTick();
  BOOL IsBusyIndicatorOn() const { return m_nProgressTimer != 0; }
  CProgressCtrl *GetProgressControl() const { return m_pProgressCtrl; }
  CLoadProgressDlg *GetLoadingDialog() const { return m_pLoadingDlg; }
  // The whole seconds since the busy indicator began (the counter read
  // through the seam below).
  uint64_t SecondsSinceProgressStart() const;
  // The high-resolution counter the loading dialog's delay is measured
  // with; tests put their own in place.
  using CounterProc = uint64_t (*)();
  static void SetCounter(CounterProc pNow, CounterProc pFrequency);

 private:
  // Sizes a status pane to a text and shows the text in it.
  void ShowPaneText(int nPane, LPCSTR lpszText, UINT nStyle);
  // A status pane's text set through the status bar.
  void SetPane(int nPane, LPCSTR lpszText, UINT nStyle, int cxWidth);

  CMainFrame &m_frame;
  CStatusBar m_wndStatusBar;
  UINT_PTR m_nProgressTimer = 0;
  CProgressCtrl *m_pProgressCtrl = nullptr;
  uint64_t m_nProgressStart = 0;
  uint64_t m_nCounterFrequency = 1;
  CLoadProgressDlg *m_pLoadingDlg = nullptr;
  std::mutex m_statusLock;  // guards the stored status message
  CString m_strStatusMessage;
};

#endif
