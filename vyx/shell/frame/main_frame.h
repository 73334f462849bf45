// CMainFrame: the program's multiple-document frame window, on the docking
// library's frame.  It owns the toolbars and the status bar, the four recent
// lists, the two modeless search dialogs, the display settings the views
// copy and the state of the target connection; it builds itself, shuts the
// debugger down in order when it closes, shows the debugger's state in its
// status bar, runs the busy indicator, the timed refresh and the run polling,
// and handles the private messages of the router, the site manager and
// other programs.  It connects the target (ApplyTargetEnvironment, the only
// road to a connection) and makes the first connection at start-up.
//
// It is the main frame as the engine sees it: the frame of the status bar
// and recent lists (ISiteFrame), the host of the view bars and documents
// (IViewHost) and the router's parent (IRouterFrame).  It reaches the
// application only through IFrameHost.  GUI thread only, except
// SetStatusMessage with a text.
#ifndef VYX_SHELL_FRAME_MAIN_FRAME_H
#define VYX_SHELL_FRAME_MAIN_FRAME_H

#include <cstdint>
#include <mutex>

#include "docking.h"
#include "framework.h"
#include "quillet.h"
#include "router_frame.h"
#include "site_frame.h"
#include "view_host.h"

class CAppCommandLineInfo;
class CAppRecentFileList;
class CLoadProgressDlg;
class CSiteMan;
class CTarget;
class IFrameHost;

class CMainFrame : public CTEVMDIFrameWndSizeDock, public ISiteFrame, public IViewHost, public IRouterFrame {
  DECLARE_DYNAMIC(CMainFrame)
 public:
  // The six toolbars in the order they are created.
  enum { kToolbars = 6 };
  // The display formats, in the order of their string ids.
  enum { kFormatDecimal, kFormatHex, kFormatDouble, kFormatSingle, kFormatQ15, kFormatQ31, kFormats };
  // The recent lists.
  enum { kRecentFiles, kRecentImages, kRecentSymbols, kRecentSessions, kRecentLists };
  // A processor's state flags that closing reads.
  enum : unsigned long { kStateTerminated = 0x04, kStateRunning = 0x08, kStatePolled = 0x20 };

  explicit CMainFrame(IFrameHost *pApp);
  // The host is going away before the frame: the frame tells it nothing more.
  void ForgetHost() { m_pApp = nullptr; }
  ~CMainFrame() override;

  // ------------------------------------------------ creation (main_frame.cpp)
  BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
  // 1 when the desktop's text height is above 16 pixels; the height too.
  static int GetDesktopTextMetrics(int &nHeight);
  // The splash window over the frame.
  void ShowSplash(BOOL bDismiss);
  // The view of a system view index 0-8 shown or hidden; made when it has
  // no bar (the Command Line Interface gets its automation root first).
  void ToggleSystemView(int nIndex);

  // ------------------------------------------------ closing (main_frame_close.cpp)
  // 1 to go on closing.
  int QueryCloseWhileBusy();
  // 1 when every running processor was handled.
  int StopRunningProcessors(int bClosing);
  void ResumeStoppedProcessors();
  void TerminateDebugger();
  // The longest wait for one stopped processor to leave its running state
  // before it is restarted (milliseconds), and the step of the wait.
  enum { kResumeWaitLimit = 2000, kResumeWaitStep = 100 };

  // ------------------------------------------------ target and start-up (main_frame_target.cpp)
  // 1 when a connection was made or attempted with a non-fatal status.
  int ApplyTargetEnvironment(CDBE_Environment *pEnvironment);
  // The start-up's session choice and first target connection.
  void ProcessStartupOptions(CAppCommandLineInfo &info);
  void ResetDebugState();
  // Writes the session to a file (the default session path at closing).
  int SaveSession(LPCSTR lpszPath);
  void InitTraceControl(CDBE_Target *pTarget);
  void OnConfigureTarget();
  CDBE_Environment *GetConnectedEnvironment() const { return m_pConnectedEnvironment; }
  CDBE_Environment *GetHeldEnvironment() const { return m_pHeldEnvironment; }
  CTarget *GetConnectedTarget() const { return m_pConnectedTarget; }

  // ------------------------------------------------ status bar and progress (main_frame_status.cpp)
  void SetStatusPosition(int nColumn, int nLine);
  void ClearStatusPosition();
  // Any thread: with a text, stores it and posts WM_MAINFRAME_STATUS_TEXT;
  // with null (GUI thread), shows the stored text in pane 3.
  void SetStatusMessage(const char *text) override;
  void ClearStatusMessage();
  void SetStatusImageName(LPCSTR lpszName) override;
  void ResetStatusImage();
  void SetStatusUnitName(LPCSTR lpszName) override;
  void SetStatusTarget(LPCSTR lpszName);
  void ResetStatusUnit();
  void ResetStatusTarget();
  void SetStatusOperation(LPCSTR lpszText);
  // The text's extent in the status bar's font; FALSE when no drawing
  // context is available.
  BOOL GetStatusTextWidth(LPCSTR lpszText, CSize &size);
  void RepositionProgressControl();
  void GetMessageString(UINT nID, CString &rMessage) const override;
  int CreateBars();
  void DestroyBars();
  void ShowToolbar(UINT nToolbarId, BOOL bShow);
  CToolBar *GetToolbar(UINT nToolbarId);
  CStatusBar &GetStatusBar() { return m_wndStatusBar; }

  void BeginProgress(UINT nTextId) override;
  void EndProgress() override;
  int CheckRunningProcessorsNow(int nFlag);
  void CheckRunningProcessors(int nFlags) override { CheckRunningProcessorsNow(nFlags); }
  void RefreshAllViews(int nFlag, int bTimed);
  void OnTimedRefresh();
  void ApplyTimedRefreshSettings(int bEnable);
  void StartRunPolling(CDBE_Thread *pThread) override;
  void StopRunPolling();
  // The whole seconds since the busy indicator began (the counter read
  // through the seam below).
  uint64_t SecondsSinceProgressStart() const;
  // The high-resolution counter the loading dialog's delay is measured
  // with; tests put their own in place.
  using CounterProc = uint64_t (*)();
  static void SetCounter(CounterProc pNow, CounterProc pFrequency);

  // ------------------------------------------------ the frame's state read by others
  BOOL IsBusyIndicatorOn() const { return m_nProgressTimer != 0; }
  CProgressCtrl *GetProgressControl() const { return m_pProgressCtrl; }
  CLoadProgressDlg *GetLoadingDialog() const { return m_pLoadingDlg; }
  int GetTargetConnection() const { return m_nTargetConnection; }
  int GetAutoSession() const { return m_bAutoSession; }
  void SetAutoSession(int bOn) { m_bAutoSession = bOn; }
  BOOL IsTimedRefreshOn() const { return m_bTimedRefresh; }
  int GetBroadcastNesting() const { return m_nBroadcastNesting; }
  BOOL IsConnectWarning() const { return m_bConnectWarning; }
  int GetTraceState() const { return m_nTraceState; }
  // The tab size the source views expand tabs with.
  enum { kDefaultTabSize = 4 };
  int GetTabSize() const { return m_nTabSize; }
  CDialog *GetSearchSourceDlg() const { return m_pSearchSourceDlg; }
  CDialog *GetSearchMemoryDlg() const { return m_pSearchMemoryDlg; }
  int GetStopQuestionFlag(int nIndex) const { return m_bStopQuestion[nIndex]; }
  CDBE_Thread *GetPolledThread() const { return m_pPolledThread; }
  const LOGFONTA &GetGeneralFont() const { return m_lfGeneral; }
  const LOGFONTA &GetFixedFont() const { return m_lfFixed; }
  CString GetFormat(int nFormat) const { return m_strFormats[nFormat]; }

  // ------------------------------------------------ recent lists (recent_list.cpp) and the
  // ------------------------------------------------ configuration pages (settings_actions.cpp, app/config_pages.cpp)
  // Each adds the name to the top of its list; nothing without the list.
  void AddToRecentImages(LPCSTR lpszPath) override;
  void AddToRecentSymbols(LPCSTR lpszPath) override;
  void AddToRecentFiles(LPCSTR lpszPath);
  void AddToRecentSessions(LPCSTR lpszPath);
  // Gives each existing list its recent size.
  void SetRecentListSizes();
  // Loads an image onto the processor of that name (exactly), else onto the
  // current processor, with its arguments; 1 when the site manager loaded it.
  int LoadImageByName(LPCSTR lpszPath, LPCSTR lpszProcessor, LPCSTR lpszArguments, int nProfileState,
                      int nProfileInterval, BOOL bLookForMain, BOOL bWait);
  // Loads debug symbols onto the current processor; 0 (with a box) without one.
  int LoadSymbolsByName(LPCSTR lpszPath);
  CAppRecentFileList *GetRecentList(int nList) const { return m_pRecentLists[nList]; }
  int GetRecentSize(int nList) const { return m_nRecentSizes[nList]; }
  int GetInitViewState() const { return m_nInitViewState; }
  int GetRefreshInterval() const { return m_nRefreshInterval; }
  int GetRunConfigScript() const { return m_bRunConfigScript; }
  // The modal sheet "Configure Interface" with the six configuration pages,
  // run by the application (IFrameHost::ShowConfigureInterface); the sheet's
  // answer, -1 when there is none.
  INT_PTR ShowConfigureInterface();
  // The pages read and write the settings they show.
  friend class CConfigGeneral;
  friend class CConfigView;
  friend class CConfigFormat;
  friend class CConfigSession;
  friend class CConfigToolbar;
  friend class CConfigRefresh;

  // ------------------------------------------------ ISiteFrame (main_frame_sites.cpp)
  void SaveImageSession(CImage *pImage) override;
  void OpenProcessorView(int nKind) override;
  int GetInterleaveSetting() const override { return m_nInterleave; }
  long GetViewSettingsWord(int nIndex) const override;
  void ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) override;
  void SendFrameMessage(UINT message) override;

  // ------------------------------------------------ IViewHost (main_frame_sites.cpp)
  IViewBar *NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) override;
  CFrameWnd *GetFrameWnd() override { return m_hWnd ? this : nullptr; }
  void GetFrameRect(RECT &rect) const override;
  void ShowViewBar(IViewBar *bar, BOOL bShow) override;
  void ActivateFloatingFrame(IViewBar *bar) override;
  CSize GetBarSize(UINT nControlId, DWORD dwDockStyle, int nViewState, LPCSTR lpszInstanceKey) override;
  BOOL IsWindowOpen(UINT nControlId, LPCSTR lpszInstanceKey) override;
  int GetViewState() const override;
  void BeginViewRestore() override;
  void EndViewRestore() override;
  CDocumentTemplate *GetFirstDocTemplate() override;
  ITextDocument *OpenTextDocument(CDocumentTemplate *doc_template) override;

  // ------------------------------------------------ IRouterFrame (main_frame_sites.cpp)
  int GetReportAllWarnings() const override { return m_bReportAllWarnings; }
  int GetReportExceptions() const override { return m_bReportExceptions; }
  int GetArrayThreshold() const override { return m_nArrayThreshold; }
  BOOL GetCapabilityFlag() const override { return m_bCapabilityFlag; }
  void SetCapabilityFlag(BOOL bOn) override { m_bCapabilityFlag = bOn ? 1 : 0; }
  void SetConnectWarning(BOOL bOn) override { m_bConnectWarning = bOn ? 1 : 0; }
  BOOL IsTracingEnabled() const override { return m_bTracing; }
  void EnableTracing(BOOL bOn) override;
  void StartTracing() override;
  void StopTracing() override;
  int GetReprogramCount() const override { return 0; }
  void ReprogramPrizm() override;
  void RestoreImageSession(CImage *pImage, int nWord) override;
  CStringArray &GetSourceDirectories() override { return m_sourceDirectories; }
  void ApplySourcePaths() override;
  CDBE_Target *GetConnectedEngineTarget() const override;
  void PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // ------------------------------------------------ handlers
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSysColorChange();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnStartStopTracing();
  afx_msg void OnRefreshCurrentUnit();
  afx_msg void OnOpenFile();
  afx_msg void OnExit();
  afx_msg void OnRefreshAll();
  afx_msg void OnToggleTimedRefresh();
  afx_msg LRESULT OnGetTargetConnection(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetTargetConnection(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBroadcastBegin(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBroadcastEnd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCloseSession(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReconfigureTarget(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStatusText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCloseRetry(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRequestDone(WPARAM wParam, LPARAM lParam);
  // The recent lists' commands (each answers 1) and updates (recent_list.cpp).
  afx_msg BOOL OnRecentFile(UINT nID);
  afx_msg BOOL OnRecentImage(UINT nID);
  afx_msg BOOL OnRecentSymbols(UINT nID);
  afx_msg BOOL OnRecentSession(UINT nID);
  afx_msg void OnUpdateRecentFile(CCmdUpdate *pCmdUI);
  afx_msg void OnUpdateRecentImage(CCmdUpdate *pCmdUI);
  afx_msg void OnUpdateRecentSymbols(CCmdUpdate *pCmdUI);
  afx_msg void OnUpdateRecentSession(CCmdUpdate *pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  // The timers' ticks.
  void OnProgressTick();
  void OnRefreshTick();
  void OnRunPollingTick();
  // Sizes a status pane to a text and shows the text in it.
  void ShowPaneText(int nPane, LPCSTR lpszText, UINT nStyle);
  // Opens a file (the Open File command's service).
  unsigned long OpenFile(LPCSTR lpszPath, int bAddToRecent);
  // Creates the session list and reads it from the application profile, and
  // creates the lists of files, images and symbols empty (recent_list.cpp).
  void CreateRecentLists();
  // Deletes the four lists (recent_list.cpp).
  void DeleteRecentLists();
  // Writes the session list to the application profile (recent_list.cpp).
  void SaveRecentSessionList();
  // The name of an entry of a list; empty for none (recent_list.cpp).
  CString GetRecentName(int nList, int nEntry) const;
  // The update of one list's menu when its condition holds (recent_list.cpp).
  void UpdateRecentList(int nList, CCmdUpdate *pCmdUI, BOOL bCondition);
  // The site manager's bar of a system view index, or null.
  IViewBar *SystemViewBar(int nIndex) const;
  // A status pane's text set through the status bar.
  void SetPane(int nPane, LPCSTR lpszText, UINT nStyle, int cxWidth);

  IFrameHost *m_pApp;
  CSiteMan *m_pSiteMan;

  // ---- display settings and the settings groups' words
  LOGFONTA m_lfGeneral;
  LOGFONTA m_lfFixed;
  int m_nInterleave = 0;
  int m_bShowLineNumbers = 1;
  int m_bShowMargin = 1;
  int m_bShowTooltips = 1;
  int m_nTabSize = kDefaultTabSize;
  int m_bReportExceptions = 1;
  int m_bReportAllWarnings = 0;
  int m_nTargetConnection = 1;
  int m_bAutoSession = 1;
  int m_bReselectTarget = 1;
  int m_bReloadImages = 0;
  int m_bRunConfigScript = 0;
  CString m_strConfigScript;
  int m_bFormatIsUser[kFormats] = {};
  CString m_strFormats[kFormats];
  int m_nArrayThreshold = 16;
  int m_bTimedRefresh = 0;
  int m_nRefreshInterval = 100;
  int m_bTerminateOnSuspend = 0;
  int m_nBroadcastNesting = 0;
  int m_nRecentSizes[kRecentLists] = {4, 4, 4, 4};
  CAppRecentFileList *m_pRecentLists[kRecentLists] = {};
  int m_nInitViewState = 0;  // a new view: 0 docked, 1 undocked, 2 floating

  // ---- bars and dialogs
  CToolBar m_wndToolBars[kToolbars];
  CStatusBar m_wndStatusBar;
  CDialog *m_pSearchSourceDlg;
  CDialog *m_pSearchMemoryDlg;

  // ---- the target connection
  CDBE_Environment *m_pConnectedEnvironment = nullptr;
  CDBE_Environment *m_pHeldEnvironment = nullptr;
  CTarget *m_pConnectedTarget = nullptr;
  int m_bConnectWarning = 0;
  int m_bCapabilityFlag = 0;
  int m_bStopQuestion[2] = {0, 0};
  CPtrArray m_stoppedProcessors;  // engine threads stopped only for closing
  int m_bTracing = 0;
  int m_nTraceState = 0;
  int m_bEnvironmentHeld = 0;
  CStringArray m_sourceDirectories;

  // ---- busy indicator, refresh and polling
  UINT_PTR m_nProgressTimer = 0;
  CProgressCtrl *m_pProgressCtrl = nullptr;
  uint64_t m_nProgressStart = 0;
  uint64_t m_nCounterFrequency = 1;
  CLoadProgressDlg *m_pLoadingDlg = nullptr;
  std::mutex m_statusLock;  // guards the stored status message
  CString m_strStatusMessage;
  CDBE_Thread *m_pPolledThread = nullptr;
  int m_bCloseRetryPending = 0;  // the close retry's timer runs
};

#endif
