// CRouter: the one object through which the debugger talks to the debug
// engine.  It is the engine's event sink, a hidden child window of the main
// frame that receives the engine's events as private messages, the owner of
// the engine control, the gateway (and call guard) of every engine call and
// the host of the display-format controls (EDMs).
//
// It serves the engine calls of the target objects, the site manager and the
// shell (IEngineRequests), and reaches the application, the main frame and
// the shell's windows through its host (router_host.h) and the frame's
// interface (router_frame.h).
//
// Threads: the GUI thread owns the object; the engine's threads enter only
// through the DBEE_ overrides and touch only the members marked "shared"
// below (atomic words, the target-configuration event, the input-line queue
// under its lock, the message-box service under its lock).
#ifndef VYX_ENGINE_ROUTER_ROUTER_H
#define VYX_ENGINE_ROUTER_ROUTER_H

#include <atomic>
#include <cstddef>
#include <utility>

#include "control_wrappers.h"
#include "engine_requests.h"
#include "framework.h"
#include "locked_ptr_list.h"
#include "quillet.h"
#include "status_words.h"
#include "tev3err.h"
#include "window_messages.h"

class CSiteMan;
class CTEV3Reg;
class IActionPointList;
class IRouterConnection;
class IRouterFrame;
class IRouterHost;
class IRouterProgress;
class IRouterSessions;
class IRouterSettings;
class IRouterTracing;

// The control id of the router window and of the engine control, and the
// first control id of the EDM hosts.
#define VYX_ROUTER_CONTROL_ID 0xAAAA0001u
#define VYX_FIRST_EDM_ID      4000

class CRouter : public CDBEX_EventSink, public IEngineRequests {
  DECLARE_DYNCREATE(CRouter)
 public:
  CRouter();
  ~CRouter() override;

  // ------------------------------------------------ construction and EDM table
  // The application the router asks (given before Initialise).
  void SetHost(IRouterHost *host) { m_pApp = host; }
  // Keeps the host's site manager and the main frame's objects (the parent,
  // seen through IRouterFrame), creates the router window with the engine
  // control, then the default EDM and the registry's EDMs: the last status,
  // ROUTER_WindowFailed when the window failed.
  virtual unsigned long Initialise(CWnd *pParent);
  // After a failed Initialise: what could not be started (the debug engine
  // control, or a display format control by its name).
  const CString &GetStartFailure() const { return m_strStartFailure; }
  // Keeps the host's site manager and the frame the router asks (Initialise
  // does this first, with its parent).  Attached to a frame and given an
  // engine (SetEngine), the router serves requests and runs its operations
  // and handlers without a window of the frame's; the engine's events are
  // posted to its window, which CreateMessageWindow makes a message-only
  // window (no engine control, no display-format control, nothing shown),
  // the sink bound to the router control id as Create binds it.
  void Attach(IRouterFrame *pFrame);
  BOOL CreateMessageWindow();
  // Loads string 518 as the window name, binds the sink to the router
  // control id, creates the hidden window and the engine control inside it.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext = nullptr) override;
  unsigned long AddDefaultEDM();
  // Creates one EDM host: ROUTER_Ok and its index, ROUTER_NoMemory without
  // memory, else the caller's failure status.
  unsigned long CreateEDM(LPCSTR lpszName, LPCSTR lpszClsid, unsigned long nFailure, BYTE &nIndex);
  unsigned long LoadEDMList();
  // One entry of the list: its CLSID, the EDM and its display-format ids;
  // a failure is reported and ends the list unless the user goes on.
  unsigned long LoadEDMEntry(CTEV3Reg &entry, LPCSTR lpszName);
  unsigned long AddListedEDM(CTEV3Reg &entry, LPCSTR lpszName, LPCSTR lpszClsid);
  unsigned long ReadEDMEntry(CTEV3Reg &entry, BYTE nIndex);
  // Takes two engine parameters by value and only lets them go.
  virtual void DiscardParams(CDBE_Param first, CDBE_Param second);

  // EDM forwards: each takes the view request's two words (the EDM receives
  // the second first).
  virtual unsigned long EDMQueryFormat(LONG_PTR first, LONG_PTR second);
  virtual unsigned long EDMQueryDefFormat(LONG_PTR first, LONG_PTR second);
  unsigned long EDMFormatValue(LONG_PTR first, LONG_PTR second) override;
  virtual unsigned long EDMRequest96(LONG_PTR first, LONG_PTR second);
  virtual unsigned long EDMEditValue(LONG_PTR first, LONG_PTR second);
  virtual unsigned long EDMSetDefaultStyle(LONG_PTR record);
  virtual unsigned long EDMEnumDisplayFormats(LONG_PTR record);
  virtual unsigned long EDMRequest104(LONG_PTR record);
  unsigned long EDMImportFormats(LONG_PTR record) override;
  virtual unsigned long EDMGetExternalFormat(LONG_PTR record);
  // Writes the main frame's array-expansion threshold into *pValue (a null
  // address is left alone); ROUTER_Ok.
  virtual unsigned long GetArrayThreshold(int *pValue);

  // The engine control (the router's engine unless a test gave another).
  CDBE &GetEngine() { return m_dbe; }
  // The engine every call goes to: the engine control, or the one given
  // (null: the engine control again).  The engine given outlives its use.
  IDebugEngine &Engine() { return *m_pEngine; }
  void SetEngine(IDebugEngine *pEngine) { m_pEngine = pEngine != nullptr ? pEngine : &m_dbe; }
  int GetEDMCount() const { return m_EDMs.GetSize(); }
  CActiveXHostWnd *GetEDM(int nIndex) const { return static_cast<CActiveXHostWnd *>(m_EDMs.GetAt(nIndex)); }
  // The EDM that serves a display-format id (index 0 when the id is absent).
  CActiveXHostWnd *EDMForId(DWORD nFormatId) const;

  // ------------------------------------------------ call guard and errors
  // Runs call inside the guard: the error library's scope names this module
  // and line while it runs, C++ and framework exceptions are caught and
  // reported ("VYX.EXE" and the line) and deleted.  TRUE when the call
  // returned normally; FALSE after an exception (no engine error exists then).
  // A processor fault inside the call is reported by the error library's
  // fault handler, which lets the process end.
  template <class Call>
  BOOL Guard(int nLine, Call &&call) {
    CTEV3Excep *pReport = nullptr;
    {
      CTEV3GuardScope scope(kGuardModule, nLine);
      try {
        std::forward<Call>(call)();
      } catch (CException *e) {
        pReport = GuardReportOf(e);
      } catch (...) {
        pReport = new CTEV3Excep();
      }
    }
    if (pReport == nullptr) return TRUE;
    ReportGuardException(pReport, nLine);
    return FALSE;
  }
  static const char kGuardModule[];  // "VYX.EXE"

  // The error's highest code; SITEMAN_Ok (nothing shown, the error kept)
  // when the application has no site manager yet.  Hands the error back.
  unsigned long ProcessEngineError(CDBE_Error *pError);
  unsigned long ProcessEngineFatal(CDBE_Error *pError, bool bRemember);
  // 1 ignore, 2 write to the Output view, 3 show an error box.
  static int ClassifyEngineError(unsigned long nCode);
  static bool IsReportedWarning(unsigned long nCode);
  // The code an engine error stands for: its code of the highest index, 0
  // when it holds none.
  static unsigned long HighestCode(const CDBE_Error *pError);
  // Hands an engine error back to the engine (DeleteItem), outside the guard.
  void CallDeleteItem(CDBE_Param item);

  // The message-box service of the engine's console requests (any thread):
  // answer 0 to 6, or -1.
  int ShowMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
  // One box at a time under the message-box lock, centred when activated:
  // the platform's button id.
  int ShowMessageBoxLocked(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
  // The thread hook of ShowMessageBoxLocked: centres the box when it is
  // activated and removes itself.
  static LRESULT CALLBACK CentreHookProc(int nCode, WPARAM wParam, LPARAM lParam);
  // Takes the status texts the message-box service posts (WM_ROUTER_STATUS_TEXT)
  // before the message map.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ------------------------------------------------ shared state read by other objects
  BOOL IsShuttingDown() const { return m_bShuttingDown.load() != 0; }
  void SetShuttingDown(BOOL bOn) {
    m_bShuttingDown.store(bOn ? 1 : 0);
    if (bOn) ReleaseAllWaits();  // no engine-thread wait outlives the shut-down
  }
  BOOL IsConnectInProgress() const { return m_bConnectInProgress; }
  // A nested message loop of the router runs: a connection, a target load
  // waiting for its configuration or an image load waiting for its end.
  BOOL IsInNestedLoop() const { return m_nNestedLoops > 0 || m_bConnectInProgress; }
  CTEVError::DBE_Action GetFatalAction() const { return m_nFatalAction; }
  BOOL IsFatalReported() const { return m_bFatalReported; }

  // ==================================================================
  // events, handlers, dispatcher and operations
  // (engine-event marshalling, GUI-thread handlers, the request dispatcher
  // and the engine operations: declared in this block only)
  // ==================================================================

  // ------------------------------------------------ engine events (engine thread)
  void DBEE_ImageLoaded(CDBE_Param error, CDBE_Param event) override;
  void DBEE_MemoryLoaded(CDBE_Param error, CDBE_Param event) override;
  void DBEE_MemoryDumped(CDBE_Param error, CDBE_Param event) override;
  void DBEE_ExecutionStopped(CDBE_Param error, CDBE_Param event) override;
  void DBEE_ThreadCreated(CDBE_Param error, CDBE_Param event) override;
  void DBEE_ThreadTerminated(CDBE_Param error, CDBE_Param event) override;
  void DBEE_WatchPointLeftScope(CDBE_Param error, CDBE_Param event) override;
  void DBEE_TargetReset(CDBE_Param error, CDBE_Param event) override;
  void DBEE_ProcessorPanicked(CDBE_Param error, CDBE_Param event) override;
  void DBEE_RemoteBreakPointSet(CDBE_Param error, CDBE_Param event) override;
  void DBEE_RemoteBreakPointDeleted(CDBE_Param error, CDBE_Param event) override;
  void DBEE_ExecutionStarted(CDBE_Param error, CDBE_Param event) override;
  void DBEE_Panic(CDBE_Param error, CDBE_Param event) override;
  void DBEE_IORequest(CDBE_Param error, CDBE_Param event) override;
  void DBEE_GotTargetConfig(CDBE_Param error, CDBE_Param event) override;
  void DBEE_Interrupted(CDBE_Param error, CDBE_Param event) override;
  void DBEE_TraceBufferChanged(CDBE_Param error, CDBE_Param event) override;
  void DBEE_TracePacketsRead(CDBE_Param error, CDBE_Param event) override;

  // The input-line queue: heap copies of the console lines typed ahead.
  // PushRequest copies the text; PopRequest hands the oldest copy over (the
  // caller frees it with delete[]); ClearRequests frees what is left, the
  // lines still held by read requests included.
  BOOL PushRequest(const char *pszText);
  int PopRequest(char *&pszText);
  void ClearRequests();

  // Releases every engine-thread wait still outstanding (shut-down, the
  // window's end); signals the one release event of a handler when it is
  // still outstanding, answering whether it was.
  void ReleaseAllWaits();
  // A wait is known by the address its message carries (the event record or
  // the console request): signals and forgets it when it is still
  // outstanding, answering whether it was.
  BOOL ReleaseWait(const void *pKey);
  BOOL IsWaitOutstanding(const void *pKey);
  // A handler releases the engine thread: the wait is signalled (when still
  // outstanding) and the engine thread is let run.
  void ReleaseEngine(const void *pKey);
  BOOL IsEngineEventPending() const { return m_bEngineEventPending.load() != 0; }
  // The application sets the flag around its start-up's first connection.
  void SetEngineEventPending(BOOL bOn) { m_bEngineEventPending.store(bOn ? 1 : 0); }
  BOOL IsWaitingForInput() const { return m_bWaitingForInput.load() != 0; }
  CQuillet *GetTargetConfig() const { return m_pTargetConfig.load(); }
  // Loads that have completed (image-loaded handling or a refused load).
  unsigned GetLoadsCompleted() const { return m_nLoadsCompleted; }
  void SetRestoreImageSession(BOOL bOn) override { m_bRestoreImageSession = bOn ? 1 : 0; }

  // ------------------------------------------------ handlers (GUI thread)
  afx_msg LRESULT OnImageLoaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMemoryLoaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMemoryDumped(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnExecutionStopped(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTracePacketsRead(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnExecutionStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnThreadCreated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnThreadTerminated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWatchPointLeftScope(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTargetReset(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProcessorPanicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRemoteBreakPointSet(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRemoteBreakPointDeleted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIORequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLogRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPanic(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnResume(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInterrupted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHideSplash(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTraceBufferChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  void ReportProcessorException(CDBE_Exception *pException, CDBE_Thread *pThread);

  // ------------------------------------------------ request dispatcher
  // Serves a target-2 view request through the table of router_dispatch.cpp;
  // its block's fourth word receives the status (ROUTER_UnknownRequest for an
  // unknown code).  TRUE when the code is known; FALSE, with nothing run or
  // written, for a null block.
  virtual BOOL HandleRequest(long nTarget, long nCode, LONG_PTR block, long nReserved);

  // ------------------------------------------------ engine operations
  unsigned long ConnectTarget(CDBE_Environment *pEnvironment, CDBE_Param &connection, CDBE_Target *&pConfiguration);
  unsigned long Connect(CDBE_Environment *pEnvironment, CDBEC_Single *pSingle);
  // The engine's SetEnvironment with the argument: a single-value container
  // in which the engine answers its current (or a newly chosen) environment.
  unsigned long SetEnvironment(CDBE_Param container);
  unsigned long LoadTargetPumped(CDBE_Param connection, CDBEC_Single *pSingle);
  CDBE_Error *LoadTarget(CDBE_Param connection, CDBEC_Single *pSingle);
  unsigned long LoadImage(CDBEC_FileRequest *pRequest, BOOL bLookForMain, BOOL bWait) override;
  unsigned long ReloadImage(CDBE_Image *pImage) override;
  unsigned long LoadSymbols(CDBEC_FileRequest *pRequest) override;
  unsigned long LoadMemory(CDBEC_FileRequest *pRequest) override;
  unsigned long DumpMemory(CDBEC_FileRequest *pRequest) override;
  unsigned long LoadTraceData(CDBE_Param request);
  unsigned long DeleteAllItems(CDBE_Param owner);
  void RecordFileRequest(CDBEC_FileRequest *pRequest, DWORD nMode);
  // Frees every saved load request (the router's end).
  void ForgetSavedLoadRequests();

  unsigned long GetData(CDBE_Param container) override;
  unsigned long SetData(CDBE_Param container) override;
  unsigned long CreateItem(CDBE_Param item, CDBE_Param single) override;
  unsigned long Evaluate(CDBE_Param item, CDBE_Param single, BOOL bReport);
  unsigned long ModifyItem(CDBE_Param item, CDBE_Param single) override;
  unsigned long ModifyActionPoint(CDBE_Param point, CDBE_Param list) override;
  unsigned long DeleteItem(CDBE_Param item) override;
  unsigned long StepIn(CDBE_Thread *pThread) override;
  unsigned long Step(CDBE_Thread *pThread) override;
  unsigned long StepOut(CDBE_Thread *pThread) override;
  unsigned long Go(CDBE_Thread *pThread) override;
  unsigned long RunTo(CDBEC_RunToRequest *pRequest) override;
  unsigned long PollRunning(CDBE_Thread *pThread);
  unsigned long SetPC(CDBEC_SetPCRequest *pRequest) override;
  unsigned long Stop(CDBE_Thread *pThread, tagDBE_BREAK_MODE nBreakMode) override;
  unsigned long ExpandList(CDBE_Param item, CDBE_Param list);
  unsigned long GetInternalList(CDBE_Param list);
  unsigned long OpenFile(CDBE_Param request, CDBEC_Single *pSingle);
  unsigned long GetLines(CDBE_Param request, CDBE_Param list) override;
  unsigned long InterleaveFile(CDBE_Param input, CDBE_Param single) override;
  unsigned long Profile(CDBE_Param request) override;
  unsigned long GetFormatFiles(CDBE_Param processor, CDBE_Param list) override;
  unsigned long TraceRequest(CDBE_Param request);

  // Thin calls: no guard, no error processing; the engine's answer.
  CDBE_Error *CallGetData(CDBE_Param container);
  CDBE_Error *CallStepIn(CDBE_Param thread);
  CDBE_Error *CallStep(CDBE_Param thread);
  CDBE_Error *CallStepOut(CDBE_Param thread);
  CDBE_Error *CallGo(CDBE_Param thread);
  CDBE_Error *CallRunTo(CDBE_Param request);
  CDBE_Error *CallPollExecution(CDBE_Param thread);
  CDBE_Error *CallGetFormatFiles(CDBE_Param processor, CDBE_Param list);
  CDBE_Error *CallTraceRequest(CDBE_Param processor, CDBE_Param request);

 private:
  // The handlers of the request dispatcher's table (router_dispatch.cpp).
  friend class CRouterRequests;

  // Engine thread: posts and waits for the handler's release; posts without
  // waiting; posts a heap copy of the trace-buffer event.
  void PostEventAndWait(UINT nMessage, CDBE_Param first, CDBE_Param second);
  void PostEventNoWait(UINT nMessage, CDBE_Param first, LPARAM value);
  void PostEventCopy(UINT nMessage, CDBE_Param first, CDBE_Param second);
  // Posts an I/O request and, with a release event, waits for the handler.
  void PostIORequestAndWait(CDBE_Param first, CDBEC_IORequest *pRequest);
  // A read request keeps the line it took until it takes its next one.
  void KeepTakenLine(const void *pRequest, char *pszLine);
  void AddReleaseWait(const void *pKey, CEvent *pRelease);
  // The last thing an engine thread does with the router after a wait.
  void RemoveReleaseWait(const void *pKey, CEvent *pRelease);

  // GUI thread: the application's router is still this one and the
  // connection generation is unchanged.
  BOOL GenerationHolds(CQuillet *pGeneration) const;
  BOOL RouterPresent() const;
  void NotifyStoppedUnit(class CUnit *pUnit);
  // A thread whose PC moved while it stood (a set PC, a write of its PC).
  void ThreadMoved(CDBE_Thread *pThread);
  // The host's site manager and action point list, or null.
  CSiteMan *SiteMan() const;
  IActionPointList *ActionPoints() const;
  void PostToMainFrame(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0);
  void WriteOutputLine(int nKind, const char *pszText);
  void CompleteLoad() { ++m_nLoadsCompleted; }
  // The image-loaded handler's follow-up of a completed load.
  void FinishImageLoad(CDBE_Image *pImage, BOOL bLoad);
  // Serves a console request on the GUI thread; TRUE when a view kept it.
  BOOL HandleConsoleRequest(CDBE_Error *pError, class CRouterIORequest *pRequest);
  // Writes every complete line of a pending text as an Output line.
  void FlushLines(CString &strPending, int nKind);
  // Execution requests: the common steps of step, go and run-to.
  unsigned long Execute(CDBE_Thread *pThread, BOOL bGo, UINT nProgress, CDBE_Error *(CRouter::*call)(CDBE_Param),
                        CDBE_Param argument, int nLine);
  unsigned long ConnectResult(CDBE_Error *pError);
  void AppendSourceDirectory(const CString &strDirectory);

  CCriticalSection m_releaseLock;      // shared: guards the outstanding release events
  CMapPtrToPtr m_releaseWaits;         // shared: message address -> CEvent of each outstanding wait
  CMapPtrToPtr m_takenLines;           // shared (under m_releaseLock): read request -> the line it took
  std::atomic<int> m_nEngineWaits{0};  // shared: engine threads inside a wait section
  unsigned m_nLoadsCompleted = 0;      // counts completed loads; LoadImage's nested loop waits for its own

 public:
  // ==================================================================
  // end of events, handlers, dispatcher and operations
  // ==================================================================

 protected:
  DECLARE_MESSAGE_MAP()

  // The guard's report of a caught framework exception: taken as it is when
  // it is the error library's own, else built around it.
  static CTEV3Excep *GuardReportOf(CException *e);
  static void ReportGuardException(CTEV3Excep *pReport, int nLine);

  // ------------------------------------------------ data, in order
  CDBE m_dbe;                                 // the engine control, a child of the router window
  IDebugEngine *m_pEngine = &m_dbe;           // the engine the calls go to
  DWORD m_nRouterId = VYX_ROUTER_CONTROL_ID;  // control id of the router window and the engine control
  WORD m_nNextEDMId = VYX_FIRST_EDM_ID;       // control id of the next EDM host
  std::atomic<int> m_bShuttingDown{0};        // shared: no engine event is posted or waited for while set
  int m_bStopNotificationsSuspended = 0;      // REQ_SuspendStopNotices: "stopped" notifications deferred
  int m_bWindowCreated = 0;                   // the router window exists
  CString m_strStartFailure;                  // what Initialise could not start
  IRouterHost *m_pApp = nullptr;
  CSiteMan *m_pSiteMan = nullptr;
  IRouterFrame *m_pMainFrame = nullptr;              // the parent's messages
  IRouterSettings *m_pFrameSettings = nullptr;       // the frame's settings
  IRouterProgress *m_pProgress = nullptr;            // the status message and progress display
  IRouterConnection *m_pConnection = nullptr;        // the frame's target connection
  IRouterTracing *m_pTracing = nullptr;              // trace support
  IRouterSessions *m_pSessions = nullptr;            // image sessions and source directories
  CString m_strPendingOutput;                        // console output without originating thread, until a newline
  CString m_strPendingConsole;                       // kind-6 console output, until a newline
  int m_bReGo = 0;                                   // set by Go, cleared by the other execution requests
  int m_bSkipMain = 0;                               // from the image-load arguments
  int m_bRestoreImageSession = 0;                    // the next image load restores the image's session data
  CLockedPtrList m_inputLines;                       // shared: console lines typed ahead (heap copies)
  CCriticalSection m_messageBoxLock;                 // shared: one engine message box at a time
  std::atomic<CQuillet *> m_pTargetConfig{nullptr};  // shared: delivered configuration; the connection generation
  std::atomic<CDBE_Error *> m_pTargetConfigError{nullptr};  // shared: its error
  CEvent m_targetConfigEvent;                               // shared: auto-reset, signalled by DBEE_GotTargetConfig
  int m_bConnectInProgress = 0;                             // read by the main frame's close retry
  int m_nNestedLoops = 0;                                   // the nested message loops running now
  std::atomic<int> m_bWaitingForInput{0};                   // shared: the target waits for console input
  int m_bFatalReported = 0;                                 // one fatal error per session shows a choice
  CTEVError::DBE_Action m_nFatalAction =
      CTEVError::DBE_HoldAndReconfigure;      // read by the main frame on WM_MAINFRAME_FATAL_ERROR
  UINT m_nCurrentLoadText = 0;                // 61534 image load, 61554 symbol load
  CMapPtrToPtr m_savedLoadRequests;           // engine processor -> CDBEC_FileRequest
  CMapPtrToWord m_loadModes;                  // engine processor -> load mode word
  CMapPtrToPtr m_deferredStops;               // unit -> unit, waiting for REQ_SuspendStopNotices to end
  CMapWordToWord m_EDMIdMap;                  // display-format id -> EDM index (key 0: the default EDM)
  CPtrArray m_EDMs;                           // CActiveXHostWnd hosts in creation order; 0 is the default
  std::atomic<int> m_bEngineEventPending{0};  // shared: set per posted event, cleared by the handlers
};

#endif
