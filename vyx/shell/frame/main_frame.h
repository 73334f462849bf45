// CMainFrame: the program's multiple-document frame window, on the docking
// library's frame.  It keeps the window, the docking of the toolbars and
// view bars, and command routing: it owns the toolbars, the four recent
// lists, the two modeless search dialogs and the state of the target
// connection; it builds itself, shuts the debugger down in order when it
// closes, runs the timed refresh and the run polling, and handles the
// private messages of the router, the site manager and other programs.  It
// connects the target (ApplyTargetEnvironment, the only road to a
// connection) and makes the first connection at start-up.
//
// Its parts are objects of their own, each with a small interface: the
// status bar and busy indicator (CFrameStatus, frame_status.h), trace
// support (CTraceSupport, trace_support.h), the settings (CFrameSettings,
// frame_settings.h), and the settings groups and sessions, which the
// application makes for it (frame_sessions.h).  The members of those parts
// that callers name on the frame forward to them.
//
// It is the main frame as the engine sees it: the frame of the status bar
// and recent lists (ISiteFrame), the host of the view bars and documents
// (IViewHost) and the router's parent (IRouterFrame), which hands the
// router each part as the small interface of its concern; the frame itself
// answers for the target connection and the image sessions.  It reaches the
// application only through IFrameHost.  GUI thread only, except
// SetStatusMessage with a text.
#ifndef VYX_SHELL_FRAME_MAIN_FRAME_H
#define VYX_SHELL_FRAME_MAIN_FRAME_H

#include <memory>
#include <set>
#include <vector>

#include "docking.h"
#include "frame_sessions.h"
#include "frame_settings.h"
#include "frame_status.h"
#include "framework.h"
#include "quillet.h"
#include "router_frame.h"
#include "site_frame.h"
#include "trace_support.h"
#include "view_host.h"

class CAppCommandLineInfo;
class CImage;
class CProcessor;
class CRouter;
class CUnit;
class ISiteDialogs;
class CAppRecentFileList;
class CSiteMan;
class CTarget;
class IFrameHost;
class ITextView;

class CMainFrame : public CTEVMDIFrameWndSizeDock,
                   public ISiteFrame,
                   public IViewHost,
                   public IRouterFrame,
                   public IRouterConnection,
                   public IRouterSessions {
  DECLARE_DYNAMIC(CMainFrame)
 public:
  // The six toolbars in the order they are created.
  enum { kToolbars = 6 };
  // The display formats, in the order of their string ids.
  enum {
    kFormatDecimal = CFrameSettings::kFormatDecimal,
    kFormatHex = CFrameSettings::kFormatHex,
    kFormatDouble = CFrameSettings::kFormatDouble,
    kFormatSingle = CFrameSettings::kFormatSingle,
    kFormatQ15 = CFrameSettings::kFormatQ15,
    kFormatQ31 = CFrameSettings::kFormatQ31,
    kFormats = CFrameSettings::kFormats
  };
  // The recent lists.
  enum {
    kRecentFiles = CFrameSettings::kRecentFiles,
    kRecentImages = CFrameSettings::kRecentImages,
    kRecentSymbols = CFrameSettings::kRecentSymbols,
    kRecentSessions = CFrameSettings::kRecentSessions,
    kRecentLists = CFrameSettings::kRecentLists
  };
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
  // The site manager's bar of a system view index, or null.
  IViewBar *SystemViewBar(int nIndex) const;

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
  void ResetDebugState();
  void OnConfigureTarget();
  CDBE_Environment *GetConnectedEnvironment() const { return m_pConnectedEnvironment; }
  CDBE_Environment *GetHeldEnvironment() const { return m_pHeldEnvironment; }
  CTarget *GetConnectedTarget() const { return m_pConnectedTarget; }

  // ------------------------------------------------ settings, settings groups and sessions
  // The settings (CFrameSettings) and the application's two objects
  // (frame_sessions.h, null without a host).
  CFrameSettings &Settings() { return m_settings; }
  const CFrameSettings &Settings() const { return m_settings; }
  IFrameSettingsGroups *SettingsGroups() const { return m_pSettingsGroups.get(); }
  IFrameSessions *Sessions() const { return m_pSessions.get(); }
  // The settings groups of the instance subtree (IFrameSettingsGroups).
  void ReadWindowPlacement() {
    if (m_pSettingsGroups) m_pSettingsGroups->ReadWindowPlacement();
  }
  void WriteWindowPlacement() {
    if (m_pSettingsGroups) m_pSettingsGroups->WriteWindowPlacement();
  }
  void ReadInterfaceSettings() {
    if (m_pSettingsGroups) m_pSettingsGroups->ReadInterfaceSettings();
  }
  void WriteInterfaceSettings() {
    if (m_pSettingsGroups) m_pSettingsGroups->WriteInterfaceSettings();
  }
  int ReadDebugEnvironment() { return m_pSettingsGroups ? m_pSettingsGroups->ReadDebugEnvironment() : 0; }
  void WriteDebugEnvironment() {
    if (m_pSettingsGroups) m_pSettingsGroups->WriteDebugEnvironment();
  }
  int ReadImages() { return m_pSettingsGroups ? m_pSettingsGroups->ReadImages() : 1; }
  void WriteImages() {
    if (m_pSettingsGroups) m_pSettingsGroups->WriteImages();
  }
  void ReadViews(CImage *pImage) {
    if (m_pSettingsGroups) m_pSettingsGroups->ReadViews(pImage);
  }
  void RestoreView(LPCSTR lpszUnitName, LPCSTR lpszImageName, LPCSTR lpszFileName, int bMixed, int bShowMargin,
                   int bShowLineNumbers, const WINDOWPLACEMENT *pPlacement) {
    if (m_pSettingsGroups)
      m_pSettingsGroups->RestoreView(lpszUnitName, lpszImageName, lpszFileName, bMixed, bShowMargin,
                                     bShowLineNumbers, pPlacement);
  }
  void WriteViews() {
    if (m_pSettingsGroups) m_pSettingsGroups->WriteViews();
  }
  void WriteView(LPCSTR lpszUnitName, ITextView *pView, int nView) {
    if (m_pSettingsGroups) m_pSettingsGroups->WriteView(lpszUnitName, pView, nView);
  }
  void LoadToolbarState() {
    if (m_pSettingsGroups) m_pSettingsGroups->LoadToolbarState();
  }
  void SaveToolbarState() {
    if (m_pSettingsGroups) m_pSettingsGroups->SaveToolbarState();
  }
  void RestoreActionPoints(int bReloadImages) {
    if (m_pSettingsGroups) m_pSettingsGroups->RestoreActionPoints(bReloadImages);
  }
  void SaveActionPoints() {
    if (m_pSettingsGroups) m_pSettingsGroups->SaveActionPoints();
  }
  void SaveWatches() {
    if (m_pSettingsGroups) m_pSettingsGroups->SaveWatches();
  }
  void RestoreWatches(CImage *pImage) {
    if (m_pSettingsGroups) m_pSettingsGroups->RestoreWatches(pImage);
  }
  // The source directories (CFrameSettings).
  int InsertSourcePaths(LPCSTR lpszText, int nPosition) { return m_settings.InsertSourcePaths(lpszText, nPosition); }
  void GetSourcePaths(CString &rText) const { m_settings.GetSourcePaths(rText); }
  enum {
    kViewWordTooltips = CFrameSettings::kViewWordTooltips,
    kViewWordInitialState = CFrameSettings::kViewWordInitialState
  };

  // Session files (IFrameSessions).
  int ProbeSessionFile(LPCSTR lpszPath) { return m_pSessions ? m_pSessions->ProbeSessionFile(lpszPath) : 2; }
  int LoadSession(LPCSTR lpszPath, int bAddToRecent) {
    return m_pSessions ? m_pSessions->LoadSession(lpszPath, bAddToRecent) : 0;
  }
  int SaveSession(LPCSTR lpszPath) { return m_pSessions ? m_pSessions->SaveSession(lpszPath) : 0; }
  void ProcessStartupOptions(CAppCommandLineInfo &info) {
    if (m_pSessions) m_pSessions->ProcessStartupOptions(info);
  }
  void SetPendingSessionFile(LPCSTR lpszPath) {
    if (m_pSessions) m_pSessions->SetPendingSessionFile(lpszPath);
  }
  CString GetPendingSessionFile() const { return m_pSessions ? m_pSessions->GetPendingSessionFile() : CString(); }
  void ImportFormats(LPCSTR lpszPath) {
    if (m_pSessions) m_pSessions->ImportFormats(lpszPath);
  }
  BOOL IsSessionRequestBlocked() const { return m_pSessions ? m_pSessions->IsSessionRequestBlocked() : FALSE; }

  // The settings' values as the views and dialogs read them.
  int GetInitViewState() const { return m_settings.m_nInitViewState; }
  int GetReloadImages() const { return m_settings.m_bReloadImages; }
  int GetReselectTarget() const { return m_settings.m_bReselectTarget; }
  int GetRefreshInterval() const { return m_settings.m_nRefreshInterval; }
  int IsFormatUser(int nFormat) const { return m_settings.m_bFormatIsUser[nFormat]; }
  int GetShowMargin() const { return m_settings.m_bShowMargin; }
  int GetShowLineNumbers() const { return m_settings.m_bShowLineNumbers; }
  int GetShowTooltips() const { return m_settings.m_bShowTooltips; }
  int GetRunConfigScript() const { return m_settings.m_bRunConfigScript; }
  CString GetConfigScript() const { return m_settings.m_strConfigScript; }
  const CStringArray &GetSourceDirectoryList() const { return m_settings.m_sourceDirectories; }

  // ------------------------------------------------ status bar and progress (CFrameStatus)
  CFrameStatus &Status() { return m_status; }
  void SetStatusPosition(int nColumn, int nLine) { m_status.SetStatusPosition(nColumn, nLine); }
  void ClearStatusPosition() { m_status.ClearStatusPosition(); }
  void SetStatusMessage(const char *text) { m_status.SetStatusMessage(text); }
  void ClearStatusMessage() { m_status.ClearStatusMessage(); }
  void SetStatusImageName(LPCSTR lpszName) override { m_status.SetStatusImageName(lpszName); }
  void ResetStatusImage() { m_status.ResetStatusImage(); }
  void SetStatusUnitName(LPCSTR lpszName) override { m_status.SetStatusUnitName(lpszName); }
  void SetStatusTarget(LPCSTR lpszName) { m_status.SetStatusTarget(lpszName); }
  void ResetStatusUnit() { m_status.ResetStatusUnit(); }
  void ResetStatusTarget() { m_status.ResetStatusTarget(); }
  void SetStatusOperation(LPCSTR lpszText) { m_status.SetStatusOperation(lpszText); }
  BOOL GetStatusTextWidth(LPCSTR lpszText, CSize &size) { return m_status.GetStatusTextWidth(lpszText, size); }
  void RepositionProgressControl() { m_status.RepositionProgressControl(); }
  void BeginProgress(UINT nTextId) { m_status.BeginProgress(nTextId); }
  void EndProgress() { m_status.EndProgress(); }
  void CheckRunningProcessors(int nFlags) { m_status.CheckRunningProcessors(nFlags); }
  CStatusBar &GetStatusBar() { return m_status.GetStatusBar(); }

  // ------------------------------------------------ toolbars, timers and run polling (main_frame_status.cpp)
  void GetMessageString(UINT nID, CString &rMessage) const override;
  int CreateBars();
  void DestroyBars();
  void ShowToolbar(UINT nToolbarId, BOOL bShow);
  CToolBar *GetToolbar(UINT nToolbarId);
  void RefreshAllViews(int nFlag, int bTimed);
  void OnTimedRefresh();
  void ApplyTimedRefreshSettings(int bEnable);
  void StartRunPolling(CDBE_Thread *pThread) override;
  void StopRunPolling();

  // ------------------------------------------------ the frame's state read by others
  IFrameHost *GetHost() const { return m_pApp; }
  CSiteMan *GetSiteMan() const { return m_pSiteMan; }
  CUnit *CurrentUnit() const;
  CProcessor *CurrentProcessor() const;
  CImage *CurrentImage() const;
  CRouter *Router() const;
  int GetTargetConnection() const { return m_settings.m_nTargetConnection; }
  int GetAutoSession() const { return m_settings.m_bAutoSession; }
  void SetAutoSession(int bOn) { m_settings.m_bAutoSession = bOn; }
  BOOL IsTimedRefreshOn() const { return m_settings.m_bTimedRefresh; }
  int GetBroadcastNesting() const { return m_nBroadcastNesting; }
  BOOL IsConnectWarning() const { return m_bConnectWarning; }
  int GetTraceState() const { return m_trace.GetTraceState(); }
  // The tab size the source views expand tabs with.
  enum { kDefaultTabSize = CFrameSettings::kDefaultTabSize };
  int GetTabSize() const { return m_settings.m_nTabSize; }
  CDialog *GetSearchSourceDlg() const { return m_pSearchSourceDlg; }
  CDialog *GetSearchMemoryDlg() const { return m_pSearchMemoryDlg; }
  int GetStopQuestionFlag(int nIndex) const { return m_bStopQuestion[nIndex]; }
  CDBE_Thread *GetPolledThread() const { return m_pPolledThread; }
  const LOGFONTA &GetGeneralFont() const { return m_settings.m_lfGeneral; }
  const LOGFONTA &GetFixedFont() const { return m_settings.m_lfFixed; }
  CString GetFormat(int nFormat) const { return m_settings.m_strFormats[nFormat]; }

  // ------------------------------------------------ commands and their update
  // (main_frame_commands.cpp, main_frame_update.cpp)
  // The disassembly view of the current processor (Ctrl+D; also the Search
  // Source dialog's).
  void OnProcessorDisassembly();
  // The current processor's disassembly mode (0x8000 mixed, 0x2000 Qor,
  // 0x1000 Lisk, 0x4000 ByteCode): through the unit's disassembly view when
  // it has one, else the processor's mode word; nothing when unchanged.
  void SetDisassemblyMode(unsigned long nMode);
  // The fonts, the tab size and the display formats handed to the views.
  void BroadcastViewFonts();
  void BroadcastTabSize();
  void ApplyDisplayFormats();
  // A display format's user flag and text (kFormat...).
  void SetUserFormat(int nFormat, int bUser, LPCSTR lpszText);
  // How the online books viewer is started (the shell's open operation);
  // tests put their own in place.  Answers above 32 are successes.
  using ShellStartProc = INT_PTR (*)(const char *path);
  static void SetShellStart(ShellStartProc pStart);
  // A console log test's run is held (its worker started, its requests not
  // yet let go).
  BOOL IsConsoleLogRunning() const;
  // The update handler of every command of the menus and toolbars.
  afx_msg void OnUpdateCommandUI(CCmdUpdate *pCmdUI);
  // Whether an id has a row of the update's table.
  static bool HasUpdateRow(UINT nID);
  // A key (or a posted command) whose update refused it: while a
  // processor runs, the status bar's message says that the running target
  // is why.
  void OnCommandRefused(UINT nID) override;

  // The command handlers (tests call those the update disables directly).
  afx_msg void OnLoadImage();
  afx_msg void OnLoadSymbols();
  afx_msg void OnLoadMemory();
  afx_msg void OnSaveMemory();
  afx_msg void OnReloadImage();
  afx_msg void OnUnloadImage();
  afx_msg void OnProcessorView(UINT nID);
  afx_msg void OnProcessorSource();
  afx_msg void OnSystemView(UINT nID);
  afx_msg void OnControlMonitor();
  afx_msg void OnGo();
  afx_msg void OnStop();
  afx_msg void OnStepIn();
  afx_msg void OnStep();
  afx_msg void OnStepOut();
  afx_msg void OnShowExecutionContext();
  afx_msg void OnDeleteAllBreakpoints();
  afx_msg void OnDisassemblyMode(UINT nID);
  afx_msg void OnConfigureProcessor();
  afx_msg void OnToggleProfiling();
  afx_msg void OnClearProfile();
  afx_msg void OnWriteProfile();
  afx_msg void OnNotYetImplemented();
  afx_msg void OnHelpContents();
  afx_msg void OnHelpUsing();
  afx_msg void OnOnlineBooks();
  afx_msg void OnAddWatch();
  afx_msg void OnNothing(UINT nID);
  afx_msg void OnConsoleLog();
  // ---- main_frame_commands.cpp: Load Session, Save Session and Import
  // Formats (the application's file dialogs, then the session or format
  // operation with the chosen path; nothing when cancelled).
  afx_msg void OnLoadSession();
  afx_msg void OnSaveSession();
  afx_msg void OnImportFormats();
  // The console log runs of every frame not yet let go (a frame that goes
  // lets go of its own).
  static int GetConsoleLogRunCount();

 private:
  struct ConsoleLogRun;
  ISiteDialogs *SiteDialogs() const;
  // Shown or hidden through the site manager's view host.
  void ShowSystemBar(IViewBar *bar, BOOL bShow);
  BOOL IsSystemViewShown(int nIndex) const;
  int IsActionAllowed(int nAction);
  // Waits for the console log runs' workers; the runs' requests go when
  // the router is gone (no message of it can name them any more).
  void EndConsoleLog(BOOL bRouterGone);
  std::vector<ConsoleLogRun *> m_consoleLogs;  // the console log runs not yet let go
  std::set<UINT> m_unknownUpdateIds;           // ids without a row already written to the dump log

 public:
  // ------------------------------------------------ recent lists (recent_list.cpp) and the
  // ------------------------------------------------ configuration pages (settings_actions.cpp,
  // app/config_pages.cpp) Each adds the name to the top of its list; nothing without the list.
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
  // A list put in place of the one before it, which goes.
  void ReplaceRecentList(int nList, CAppRecentFileList *pList);
  int GetRecentSize(int nList) const { return m_settings.m_nRecentSizes[nList]; }
  // The modal sheet "Configure Interface" with the six configuration pages,
  // run by the application (IFrameHost::ShowConfigureInterface); the sheet's
  // answer, -1 when there is none.
  INT_PTR ShowConfigureInterface();
  // The Configure Interface command (32860).
  afx_msg void OnConfigureInterface();

  // ------------------------------------------------ ISiteFrame (main_frame_sites.cpp)
  void SaveImageSession(CImage *pImage) override {
    if (m_pSettingsGroups) m_pSettingsGroups->SaveImageSession(pImage);
  }
  void OpenProcessorView(int nKind) override;
  int GetInterleaveSetting() const override { return m_settings.m_nInterleave; }
  long GetViewSettingsWord(int nIndex) const override { return m_settings.GetViewSettingsWord(nIndex); }
  void ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) override;
  // Sets up and shows the Search Memory dialog unless it is visible.
  void ShowSearchMemory(CUnit *pUnit, unsigned long nStart, unsigned long nEnd, LPCSTR lpszText, BOOL bHasEnd);
  afx_msg void OnSearchMemory();
  afx_msg void OnFlashDownload();
  afx_msg void OnSourcePath();
  void SendFrameMessage(UINT message) override;

  // ------------------------------------------------ Search Source (main_frame_search.cpp)
  // Prepares and shows the Search Source dialog for a unit or none, a text
  // view or none and a preset text; nothing while it is visible.
  void ShowSearchSourceDlg(CUnit *pUnit, CView *pView, LPCSTR lpszText);
  // Search Source (32877): the active text view's unit and selected text.
  afx_msg void OnSearchSource();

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

  // ------------------------------------------------ IRouterFrame and the router's parts (main_frame_sites.cpp)
  IRouterSettings *GetRouterSettings() override { return &m_settings; }
  IRouterProgress *GetRouterProgress() override { return &m_status; }
  IRouterConnection *GetRouterConnection() override { return this; }
  IRouterTracing *GetRouterTracing() override { return &m_trace; }
  IRouterSessions *GetRouterSessions() override { return this; }
  BOOL GetCapabilityFlag() const override { return m_bCapabilityFlag; }
  void SetCapabilityFlag(BOOL bOn) override { m_bCapabilityFlag = bOn ? 1 : 0; }
  void SetConnectWarning(BOOL bOn) override { m_bConnectWarning = bOn ? 1 : 0; }
  void RestoreImageSession(CImage *pImage, int nWord) override {
    if (m_pSettingsGroups) m_pSettingsGroups->RestoreImageSession(pImage, nWord);
  }
  CStringArray &GetSourceDirectories() override { return m_settings.m_sourceDirectories; }
  void ApplySourcePaths() override;
  CDBE_Target *GetConnectedEngineTarget() const override;
  void PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ------------------------------------------------ trace support (CTraceSupport)
  CTraceSupport &Trace() { return m_trace; }
  // The connected target's trace library initialised (the stop question's
  // first flag tells a trace target with its macrocell).
  void InitTraceControl(CDBE_Target *pTarget) { m_trace.InitTraceControl(pTarget, m_bStopQuestion[0]); }
  void UpdateTraceMenu() { m_trace.UpdateTraceMenu(); }
  BOOL IsTracingEnabled() const { return m_trace.IsTracingEnabled(); }
  int EnableTracing(BOOL bOn) { return m_trace.EnableTracing(bOn); }
  int StartTracing() { return m_trace.StartTracing(); }
  int StopTracing() { return m_trace.StopTracing(); }
  int GetReprogramCount() const { return m_trace.GetReprogramCount(); }
  void ReprogramPrizm() { m_trace.ReprogramPrizm(); }
  int LoadCaptureRules(LPCSTR lpszFile) { return m_trace.LoadCaptureRules(lpszFile); }
  int SaveCaptureRules(LPCSTR lpszFile) { return m_trace.SaveCaptureRules(lpszFile); }
  void OnStartStopTracing() { m_trace.OnStartStopTracing(); }

  // ------------------------------------------------ command routing and the parts' messages
  // Commands go to trace support first (it alone handles the trace
  // commands), then the framework's order.
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  // The trace view's messages go to trace support.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;

 protected:
  // ------------------------------------------------ handlers
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSysColorChange();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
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
  // An automation client's quit: the close asks no question (for good: a
  // close the connection puts off is retried unasked too).
  afx_msg LRESULT OnQuit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRequestDone(WPARAM wParam, LPARAM lParam);
  // Session requests (IFrameSessions).
  afx_msg LRESULT OnLoadSessionRequest(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnCopyData(CWnd *pWnd, COPYDATASTRUCT *pCopyDataStruct);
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
  void OnRefreshTick();
  void OnRunPollingTick();
  // Opens a file (the Open File command's service).
  unsigned long OpenFile(LPCSTR lpszPath, int bAddToRecent);
  // Creates the session list and reads it from the application profile, and
  // creates the lists of files, images and symbols empty (recent_list.cpp).
  void CreateRecentLists();
  // Deletes the four lists (recent_list.cpp).
  void DeleteRecentLists();
  // Adds the name to the top of a list; nothing without the list.
  void AddToRecent(int nList, LPCSTR lpszPath);
  // Writes the session list to the application profile (recent_list.cpp).
  void SaveRecentSessionList();
  // The name of an entry of a list; empty for none (recent_list.cpp).
  CString GetRecentName(int nList, int nEntry) const;
  // The update of one list's menu when its condition holds (recent_list.cpp).
  void UpdateRecentList(int nList, CCmdUpdate *pCmdUI, BOOL bCondition);

  IFrameHost *m_pApp;
  CSiteMan *m_pSiteMan;

  // ---- the settings, the recent lists and the broadcast bracket
  CFrameSettings m_settings;
  int m_nBroadcastNesting = 0;
  CAppRecentFileList *m_pRecentLists[kRecentLists] = {};

  // ---- bars and dialogs
  CToolBar m_wndToolBars[kToolbars];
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
  int m_bEnvironmentHeld = 0;

  // ---- the frame's parts
  CFrameStatus m_status{*this};
  CTraceSupport m_trace{*this};
  std::unique_ptr<IFrameSettingsGroups> m_pSettingsGroups;
  std::unique_ptr<IFrameSessions> m_pSessions;

  // ---- polling
  CDBE_Thread *m_pPolledThread = nullptr;
  int m_bCloseRetryPending = 0;  // the close retry's timer runs
  int m_bCloseUnasked = 0;       // an automation client asked to quit
};

#endif
