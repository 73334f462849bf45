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
#include <set>
#include <vector>

#include "docking.h"
#include "framework.h"
#include "quillet.h"
#include "router_frame.h"
#include "site_frame.h"
#include "view_host.h"

class CAppCommandLineInfo;
class CImage;
class CProcessor;
class CRouter;
class CUnit;
class ISiteDialogs;
class CAppRecentFileList;
class CLoadProgressDlg;
class CSiteMan;
class CTarget;
class IFrameHost;
class ITextView;

// The record of the trace view's run control read (WM_TRACE_READ_RUN): the
// selector and where the answered words go.
struct tagTRACE_READ_RECORD {
  unsigned long selector;      // 0x00
  unsigned long *destination;  // 0x04
};
#if !defined(_WIN64)
static_assert(sizeof(tagTRACE_READ_RECORD) == 8, "the read record has two words");
#endif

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
  void ResetDebugState();
  void OnConfigureTarget();
  CDBE_Environment *GetConnectedEnvironment() const { return m_pConnectedEnvironment; }
  CDBE_Environment *GetHeldEnvironment() const { return m_pHeldEnvironment; }
  CTarget *GetConnectedTarget() const { return m_pConnectedTarget; }

  // ------------------------------------------------ settings and sessions
  // (vyx/shell/app: main_frame_settings.cpp and main_frame_session.cpp,
  // built with the application because they reach the views, the dialogs
  // and the recent lists above the frame; SaveImageSession,
  // RestoreImageSession and GetViewSettingsWord, declared with the
  // interfaces below, are defined in main_frame_settings.cpp.)
  // The settings groups of the instance subtree: each reader applies what
  // it reads, each writer collects the current state.
  void ReadWindowPlacement();
  void WriteWindowPlacement();
  void ReadInterfaceSettings();
  void WriteInterfaceSettings();
  // The stored environment connected (ApplyTargetEnvironment's answer), the
  // processors' thread values and "$top_of_memory" set; 0 without one.
  int ReadDebugEnvironment();
  void WriteDebugEnvironment();
  // The stored images loaded; the last load's answer, 1 without images.
  int ReadImages();
  void WriteImages();
  // The stored views restored (only those of the image when one is given).
  void ReadViews(CImage *pImage);
  void RestoreView(LPCSTR lpszUnitName, LPCSTR lpszImageName, LPCSTR lpszFileName, int bMixed, int bShowMargin,
                   int bShowLineNumbers, const WINDOWPLACEMENT *pPlacement);
  void WriteViews();
  void WriteView(LPCSTR lpszUnitName, ITextView *pView, int nView);
  void LoadToolbarState();
  void SaveToolbarState();
  void RestoreActionPoints(int bReloadImages);
  void SaveActionPoints();
  // The Watch views' watches in the session, and those of an image's units
  // added again when the image is loaded.
  void SaveWatches();
  void RestoreWatches(CImage *pImage);
  // The pieces of a ";"-separated list inserted into the source directories
  // at a position, in order; 1 (0 when there is no memory).
  int InsertSourcePaths(LPCSTR lpszText, int nPosition);
  // The non-empty source directories joined with ";".
  void GetSourcePaths(CString &rText) const;
  // The settings words of the views' controls, from "Interface\Views":
  // 0 show tooltips, 1 the initial view state.
  enum { kViewWordTooltips, kViewWordInitialState };

  // 0 for a valid session file, 2 when it cannot be opened, else the
  // read's status (1017: a corrupt registry form).
  int ProbeSessionFile(LPCSTR lpszPath);
  // 1 when the session was loaded.
  int LoadSession(LPCSTR lpszPath, int bAddToRecent);
  // Writes the session to a file (the default session path at closing); 1
  // when the file was written, else 0.
  int SaveSession(LPCSTR lpszPath);
  // The start-up's session choice and first target connection.
  void ProcessStartupOptions(CAppCommandLineInfo &info);
  // The path WM_MAINFRAME_LOAD_SESSION loads.
  void SetPendingSessionFile(LPCSTR lpszPath);
  CString GetPendingSessionFile() const { return m_strPendingSession; }
  // The user formats of a file imported into the display-format control.
  void ImportFormats(LPCSTR lpszPath);
  // A session load or save runs, or one of the router's nested message
  // loops: requests of other programs wait or are refused.
  BOOL IsSessionRequestBlocked() const;
  int GetInitViewState() const { return m_nInitViewState; }
  int GetReloadImages() const { return m_bReloadImages; }
  int GetReselectTarget() const { return m_bReselectTarget; }
  int GetRefreshInterval() const { return m_nRefreshInterval; }
  int IsFormatUser(int nFormat) const { return m_bFormatIsUser[nFormat]; }
  int GetShowMargin() const { return m_bShowMargin; }
  int GetShowLineNumbers() const { return m_bShowLineNumbers; }
  int GetShowTooltips() const { return m_bShowTooltips; }
  int GetRunConfigScript() const { return m_bRunConfigScript; }
  CString GetConfigScript() const { return m_strConfigScript; }
  const CStringArray &GetSourceDirectoryList() const { return m_sourceDirectories; }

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
  CUnit *CurrentUnit() const;
  CProcessor *CurrentProcessor() const;
  CImage *CurrentImage() const;
  CRouter *Router() const;
  ISiteDialogs *SiteDialogs() const;
  // Shown or hidden through the site manager's view host.
  void ShowSystemBar(IViewBar *bar, BOOL bShow);
  BOOL IsSystemViewShown(int nIndex) const;
  int IsActionAllowed(int nAction);
  // Waits for the console log runs' workers; the runs' requests go when
  // the router is gone (no message of it can name them any more).
  void EndConsoleLog(BOOL bRouterGone);
  std::vector<ConsoleLogRun *> m_consoleLogs;  // the console log runs not yet let go
  std::set<UINT> m_unknownUpdateIds;  // ids without a row already written to the dump log

 public:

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
  // The modal sheet "Configure Interface" with the six configuration pages,
  // run by the application (IFrameHost::ShowConfigureInterface); the sheet's
  // answer, -1 when there is none.
  INT_PTR ShowConfigureInterface();
  // The Configure Interface command (32860).
  afx_msg void OnConfigureInterface();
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

  // ------------------------------------------------ IRouterFrame (main_frame_sites.cpp)
  int GetReportAllWarnings() const override { return m_bReportAllWarnings; }
  int GetReportExceptions() const override { return m_bReportExceptions; }
  int GetArrayThreshold() const override { return m_nArrayThreshold; }
  BOOL GetCapabilityFlag() const override { return m_bCapabilityFlag; }
  void SetCapabilityFlag(BOOL bOn) override { m_bCapabilityFlag = bOn ? 1 : 0; }
  void SetConnectWarning(BOOL bOn) override { m_bConnectWarning = bOn ? 1 : 0; }
  BOOL IsTracingEnabled() const override { return m_bTracing; }
  void RestoreImageSession(CImage *pImage, int nWord) override;
  CStringArray &GetSourceDirectories() override { return m_sourceDirectories; }
  void ApplySourcePaths() override;
  CDBE_Target *GetConnectedEngineTarget() const override;
  void PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ------------------------------------------------ trace support (trace_support.cpp)
  // The trace state (0 none, 1 Prizm, 2 XStral: GetTraceState) and the
  // tracing flag (IsTracingEnabled) are kept here; the trace library's
  // entry points are looked up by name at each use, a missing one doing
  // nothing.
  // Initialises the library for a connected target: trace state 0 to 2,
  // the tracing flag cleared, the trace menu.
  void InitTraceControl(CDBE_Target *pTarget);
  // The "&Trace" submenu of Processor Views and "&Kelvane Help" of Help:
  // made once, then only enabled or grayed by the trace state.
  void UpdateTraceMenu();
  // The library's switch: its answer (0 without it); when it answers
  // nonzero the tracing flag is stored and the current unit's Trace view
  // told (SITE_Tracing).
  int EnableTracing(BOOL bOn) override;
  // 1 when the library is loaded (whether or not it has the entry point).
  int StartTracing() override;
  int StopTracing() override;
  // The reprogrammings the router asks for after an image load: the trace
  // state.
  int GetReprogramCount() const override { return m_nTraceState; }
  void ReprogramPrizm() override;
  // The capture rules file read and written by the library: its answer, 0
  // without the library or the entry point.
  int LoadCaptureRules(LPCSTR lpszFile);
  int SaveCaptureRules(LPCSTR lpszFile);

 protected:
  afx_msg void OnStartStopTracing();
  afx_msg void OnUpdateStartStopTracing(CCmdUpdate *pCmdUI);
  afx_msg void OnTraceConfigureCapture();
  afx_msg void OnTraceConfigurePrizm();
  afx_msg void OnTracePrizmState();
  afx_msg void OnTraceHelp();
  // The trace view's messages (window_messages.h).
  afx_msg LRESULT OnTraceEvaluate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceObtainObjects(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceReadRun(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceSetRun(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceReadWord48(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceSetWord1C(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceEnable(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceSetWord20(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceSetWords30(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceSetWord2C(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceControlFirst(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceControlSecond(WPARAM wParam, LPARAM lParam);
  // Posted trace messages are dropped from the frame's creation to its
  // destruction.
  void BeginTraceMessages();
  void EndTraceMessages();

 private:
  FARPROC TraceEntry(const char *lpszName) const;
  BOOL HasTraceLibrary() const;
  // Calls an entry point without arguments: its answer, 0 when missing.
  int CallTraceEntry(const char *lpszName);
  // Whether a trace message may be served: sent by the frame's own thread.
  BOOL TraceMessageAllowed() const;
  CDBE_TraceBufferControl *CurrentBufferControl() const;
  CDBE_TraceRunControl *CurrentRunControl() const;
  LRESULT SetBufferWord(unsigned long nFlag, int nOffset, unsigned long nValue);
  LRESULT BufferControl(unsigned long nControl);

 public:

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
  afx_msg LRESULT OnRequestDone(WPARAM wParam, LPARAM lParam);
  // main_frame_session.cpp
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
  // Adds the name to the top of a list; nothing without the list.
  void AddToRecent(int nList, LPCSTR lpszPath);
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
  // The request of another program (WM_COPYDATA) of a type and its path.
  BOOL AnswerCopyData(ULONG_PTR nType, const CString &strPath, BOOL bHasPath);
  // Fills the instance key from a session file after the subtree was
  // deleted; the registry's code.
  LONG FillInstanceKey(LPCSTR lpszPath);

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

  // ---- sessions
  CString m_strPendingSession;        // the path of WM_MAINFRAME_LOAD_SESSION
  int m_nSessionBusy = 0;             // a session load or save runs
  int m_bSessionLoadDeferred = 0;     // WM_MAINFRAME_LOAD_SESSION waits for it to end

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
