// The router window's message map and the GUI-thread handlers of the
// engine's events: each reads what it needs from the event, releases the
// engine thread (for the waiting events), and then brings the debugger up to
// date: the progress display, the Output view, target and action point
// objects, the site manager's notifications and WM_MAINFRAME_REQUEST_DONE
// to the main frame.
//
// A handler of a waiting event holds the engine thread through a
// CEngineHold, which releases it on every path (early returns and
// exceptions included).  A handler that shows a box checks afterwards that
// the router still exists and that the connection generation (the target
// configuration) is unchanged, since a reconnection or shut-down may have
// run inside the box.
#include <string>
#include <vector>

#include "action_points.h"
#include "router.h"
#include "router_events.h"
#include "router_frame.h"
#include "router_host.h"
#include "site_man.h"
#include "stop_texts.h"
#include "target_objects.h"
#include "vyx_strings.h"
#include "window_messages.h"

BEGIN_MESSAGE_MAP(CRouter, CDBEX_EventSink)
ON_MESSAGE(WM_ENGINE_IMAGE_LOADED, OnImageLoaded)
ON_MESSAGE(WM_ENGINE_MEMORY_LOADED, OnMemoryLoaded)
ON_MESSAGE(WM_ENGINE_MEMORY_DUMPED, OnMemoryDumped)
ON_MESSAGE(WM_ENGINE_EXECUTION_STOPPED, OnExecutionStopped)
ON_MESSAGE(WM_ENGINE_TRACE_PACKETS_READ, OnTracePacketsRead)
ON_MESSAGE(WM_ENGINE_EXECUTION_STARTED, OnExecutionStarted)
ON_MESSAGE(WM_ENGINE_THREAD_CREATED, OnThreadCreated)
ON_MESSAGE(WM_ENGINE_THREAD_TERMINATED, OnThreadTerminated)
ON_MESSAGE(WM_ENGINE_WATCHPOINTS_LEFT_SCOPE, OnWatchPointLeftScope)
ON_MESSAGE(WM_ENGINE_TARGET_RESET, OnTargetReset)
ON_MESSAGE(WM_ENGINE_PROCESSOR_PANICKED, OnProcessorPanicked)
ON_MESSAGE(WM_ENGINE_REMOTE_BREAKPOINT_SET, OnRemoteBreakPointSet)
ON_MESSAGE(WM_ENGINE_REMOTE_BREAKPOINT_DELETED, OnRemoteBreakPointDeleted)
ON_MESSAGE(WM_ENGINE_IO_REQUEST, OnIORequest)
ON_MESSAGE(WM_ENGINE_LOG_REQUEST, OnLogRequest)
ON_MESSAGE(WM_ENGINE_PANIC, OnPanic)
ON_MESSAGE(WM_ROUTER_RESUME, OnResume)
ON_MESSAGE(WM_ENGINE_INTERRUPTED, OnInterrupted)
ON_MESSAGE(WM_ROUTER_HIDE_SPLASH, OnHideSplash)
ON_MESSAGE(WM_ENGINE_TRACE_BUFFER_CHANGED, OnTraceBufferChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Code 18498: images are already loaded on the processor; 18754: the user
// kept them; 0x80004042: the error a flash download's image load reports.
constexpr unsigned long kImagesAlreadyLoaded = 18498;
constexpr unsigned long kKeptLoadedImages = 18754;
constexpr unsigned long kFlashLoadError = 0x80004042;
// Load modes: low 2 bits 1 image, 2 symbols; bit 0x10 replacement confirmed.
constexpr DWORD kLoadModeMask = 3, kLoadModeImage = 1, kLoadModeSymbols = 2, kLoadModeConfirmed = 0x10;
// The stop handler waits at most this long for the engine to report the
// stopping thread as stopped.
constexpr DWORD kStopSettleMs = 2000, kStopSettleStepMs = 10;
constexpr char kStopSettleText[] = "The engine still reports the stopped thread as running; its state may be stale.";
constexpr char kFlashDoneText[] = "Flash download has finished.\nSee Console window for result.";

// Holds the engine thread of a waiting event until Release or the end of
// the handler, whichever comes first.
class CEngineHold {
 public:
  CEngineHold(CRouter &router, const void *key) : router_(router), key_(key) {
    outstanding_ = router.IsWaitOutstanding(key);
  }
  ~CEngineHold() { Release(); }
  CEngineHold(const CEngineHold &) = delete;
  CEngineHold &operator=(const CEngineHold &) = delete;
  // Whether the engine thread still waits: when it does not (released at
  // shut-down), the event's objects may be gone and must not be read.
  bool Outstanding() const { return outstanding_; }
  void Release() {
    if (!outstanding_) return;
    outstanding_ = false;
    router_.ReleaseEngine(key_);
  }

 private:
  CRouter &router_;
  const void *key_;
  bool outstanding_;
};

CDBE_Error *ErrorOf(WPARAM wParam) { return reinterpret_cast<CDBE_Error *>(wParam); }
bool IsFatal(unsigned long code) { return (code & 3) == 3; }

// What a read-line request holds: its answer and its line (where the line
// lies, its length and its text), to tell whether a view put a new one in.
struct ConsoleLine {
  explicit ConsoleLine(const CDBEC_IORequest &request)
      : answer(request.GetAnswer()), buffer(request.GetBuffer()), text(buffer ? buffer : "", request.GetLength()) {}
  bool operator==(const ConsoleLine &other) const {
    return answer == other.answer && buffer == other.buffer && text == other.text;
  }
  unsigned long answer;
  const char *buffer;
  std::string text;
};

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}
}  // namespace

// ------------------------------------------------------------------ common steps
void CRouter::ReleaseEngine(const void *pKey) {
  ReleaseWait(pKey);
  ::Sleep(0);
}

BOOL CRouter::RouterPresent() const { return m_pApp && m_pApp->GetRouter() == this; }

CSiteMan *CRouter::SiteMan() const { return m_pApp ? m_pApp->GetSiteMan() : nullptr; }

IActionPointList *CRouter::ActionPoints() const { return m_pApp ? m_pApp->GetActionPtList() : nullptr; }

BOOL CRouter::GenerationHolds(CQuillet *pGeneration) const {
  return RouterPresent() && m_pTargetConfig.load() == pGeneration;
}

void CRouter::PostToMainFrame(UINT nMessage, WPARAM wParam, LPARAM lParam) {
  if (m_pMainFrame) m_pMainFrame->PostFrameMessage(nMessage, wParam, lParam);
}

void CRouter::WriteOutputLine(int nKind, const char *pszText) {
  if (CSiteMan *siteMan = SiteMan()) siteMan->WriteToOutput(nKind, pszText, 0);
}

void CRouter::NotifyStoppedUnit(CUnit *pUnit) {
  pUnit->SetStateChanged(true);
  if (m_bStopNotificationsSuspended) {
    m_deferredStops.SetAt(pUnit, pUnit);
    return;
  }
  pUnit->ClearSelectedStackPosition();
  if (CSiteMan *siteMan = SiteMan()) siteMan->Notify(pUnit, SITE_ExecutionState, pUnit->GetEngineThread(), 0, 0);
}

void CRouter::FlushLines(CString &strPending, int nKind) {
  for (int at = strPending.Find('\n'); at >= 0; at = strPending.Find('\n')) {
    WriteOutputLine(nKind, strPending.Left(at));
    strPending = strPending.Mid(at + 1);
  }
}

void CRouter::OnDestroy() {
  // Nothing will release the engine threads once the window is gone: let
  // them go now and wait (briefly) until they have left the router.
  ReleaseAllWaits();
  for (DWORD start = ::GetTickCount(); m_nEngineWaits.load() > 0 && ::GetTickCount() - start < 1000;) ::Sleep(1);
  CDBEX_EventSink::OnDestroy();
}

// ------------------------------------------------------------------ image loaded
LRESULT CRouter::OnImageLoaded(WPARAM wParam, LPARAM lParam) {
  CEngineEventRecord *record = reinterpret_cast<CEngineEventRecord *>(lParam);
  CEngineHold hold(*this, record);
  CQuillet *generation = m_pTargetConfig.load();
  m_bEngineEventPending.store(0);
  if (m_pProgress) m_pProgress->EndProgress();
  if (!hold.Outstanding() || !RouterPresent()) return 0;
  CDBE_Error *error = ErrorOf(wParam);
  CDBEC_Event *event = dynamic_cast<CDBEC_Event *>(record->m_event.GetObject());
  IActionPointList *points = ActionPoints();
  CSiteMan *siteMan = SiteMan();
  unsigned long highest = HighestCode(error);

  if (error && IsFatal(highest)) {
    ProcessEngineError(error);
    if (points) points->ResumeAll();
    CompleteLoad();  // the load is over: a waiting LoadImage must not wait for ever
    return 0;
  }

  bool suppressed = false;
  if (error && error->Find(kImagesAlreadyLoaded)) {
    CDBE_Processor *processor =
        event ? dynamic_cast<CDBE_Processor *>(event->GetOriginatorOut().GetObject()) : nullptr;
    // The images named by the 18498 entries, in entry order: each entry
    // gives the loaded image as its reason (an entry that names no image is
    // passed over).
    std::vector<CDBE_Image *> images;
    for (int i = 1; i <= error->GetHighest(); i++) {
      if (error->GetCode(i) != kImagesAlreadyLoaded) continue;
      CDBE_Param reason = error->GetEntryReason(i);
      if (reason && reason.Type() == QC_Image) images.push_back(reason);
    }
    CString list = "\n";
    for (CDBE_Image *image : images) list += "  - " + image->GetName() + "\n";
    CString question;
    AfxFormatString2(question, IDS_ROUTER_IMAGES_LOADED, processor ? processor->GetName() : CString(), list);
    int answer = VYXMessageBox(question, MB_YESNO);
    if (!GenerationHolds(generation)) return 0;
    DWORD mode = 0;
    if (answer == IDYES) {
      // What the user set for each image (its points as the user left them,
      // not as the load suspended them; its views) is kept first: the
      // repeated load brings it back.
      if (points) points->ResumeAll();
      for (CDBE_Image *image : images)
        if (m_pSessions && ImageObjectOf(image)) m_pSessions->SaveImageSession(ImageObjectOf(image));
      for (CDBE_Image *image : images)
        if (siteMan) siteMan->UnloadImage(ImageObjectOf(image));
      void *saved = nullptr;
      if (processor && m_loadModes.Lookup(processor, mode) && m_savedLoadRequests.Lookup(processor, saved)) {
        CDBEC_FileRequest *request = static_cast<CDBEC_FileRequest *>(saved);
        if ((mode & kLoadModeMask) == kLoadModeImage) {
          m_loadModes.SetAt(processor, mode | kLoadModeConfirmed);
          LoadImage(request, TRUE, FALSE);
        } else if ((mode & kLoadModeMask) == kLoadModeSymbols) {
          m_loadModes.SetAt(processor, mode | kLoadModeConfirmed);
          LoadSymbols(request);
        }
      }
      if (points) points->ResumeAll();
      CallDeleteItem(error);
      return 0;  // the repeated load posts WM_MAINFRAME_REQUEST_DONE when it completes
    }
    if (highest == kKeptLoadedImages) {
      void *saved = nullptr;
      if (processor && m_savedLoadRequests.Lookup(processor, saved))
        RecordFileRequest(static_cast<CDBEC_FileRequest *>(saved), 0);
      if (points) points->ResumeAll();
      CallDeleteItem(error);
      hold.Release();
      CompleteLoad();
      PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
      return 0;
    }
  }

  // A completed load (or reload).
  if (points) points->ResumeAll();
  // The event names the image as the first value of its list (a reload's
  // originator is the image itself).
  CDBE_Image *image = nullptr;
  if (CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(event)) {
    CDBE_Index first(0);
    CDBE_Param value = list->GetNextValue(first);
    if (value && value.Type() == QC_Image) image = value;
  }
  if (!image && event && event->GetOriginatorOut() && event->GetOriginatorOut().Type() == QC_Image)
    image = event->GetOriginatorOut();
  CDBE_Processor *loadProcessor = image ? image->GetProcessor() : nullptr;
  bool isLoad = event && event->GetOriginatorOut() && event->GetOriginatorOut().Type() == QC_Processor;
  if (image) {
    DWORD mode = 0;
    if (!m_loadModes.Lookup(loadProcessor, mode)) m_loadModes.SetAt(loadProcessor, 0);
    if (siteMan) {
      if (isLoad)
        siteMan->LoadedImage(image, event, (mode & kLoadModeMask) == kLoadModeSymbols);
      else
        siteMan->ReloadedImage(image, event);
    }
    CProcessor *processorObject = ProcessorObjectOf(loadProcessor);
    if (processorObject && processorObject->IsFlashDownloadPending() && highest == kFlashLoadError)
      suppressed = true;
  }
  if (error && !suppressed) ProcessEngineError(error);
  if (loadProcessor) {
    void *saved = nullptr;
    if (m_savedLoadRequests.Lookup(loadProcessor, saved))
      RecordFileRequest(static_cast<CDBEC_FileRequest *>(saved), 0);
  }
  hold.Release();
  if (image) FinishImageLoad(image, isLoad);
  CompleteLoad();
  PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  return 0;
}

void CRouter::FinishImageLoad(CDBE_Image *pImage, BOOL bLoad) {
  IActionPointList *points = ActionPoints();
  CSiteMan *siteMan = SiteMan();
  if (points) points->ResumeAll();
  CDBE_Processor *processor = pImage->GetProcessor();
  CProcessor *processorObject = ProcessorObjectOf(processor);
  CDBE_Thread *thread = processor ? processor->GetDefaultThread() : nullptr;
  CUnit *unit = UnitOf(thread);
  auto take_arguments = [&] {
    if (!processorObject) return;
    pImage->SetArguments(processorObject->GetPendingArguments());
    processorObject->SetPendingArguments("");
  };
  if (processorObject && processorObject->IsFlashDownloadPending()) {
    processorObject->SetFlashDownloadPending(false);
    take_arguments();
    if (unit) unit->SetFlashDownload(true);
    Go(thread);
  } else if (processorObject && processorObject->IsRunAfterLoad()) {
    processorObject->SetRunAfterLoad(false);
    take_arguments();
    Go(thread);
  } else if (bLoad && m_nCurrentLoadText == IDS_PROGRESS_LOAD_IMAGE) {
    if (!m_bSkipMain && unit) {
      CDBE_Index index(0);
      for (CDBE_Function *function = pImage->GetNextFunction(index); function;
           function = pImage->GetNextFunction(index)) {
        if (function->GetName().CompareNoCase("main") != 0) continue;
        GetData(function);
        if (points) points->SetBreakPointForLoad(unit, function);
        break;
      }
    }
    m_bSkipMain = 0;
    // The image's session data (its action points and views) comes back
    // with every load of the image, by whichever road it is loaded: the
    // points saved for it were left out while it was not loaded.
    if (m_pSessions) m_pSessions->RestoreImageSession(ImageObjectOf(pImage), 0);
    m_bRestoreImageSession = 0;
    if (unit) {
      unit->SetStateChanged(true);
      if (!m_bStopNotificationsSuspended && siteMan) siteMan->Notify(unit, SITE_ExecutionState, thread, 0, 0);
    }
    take_arguments();
  } else if (unit) {
    NotifyStoppedUnit(unit);
  }
  if (m_pTracing && m_pTracing->GetReprogramCount() > 0) m_pTracing->ReprogramPrizm();
}

// ------------------------------------------------------------------ memory
LRESULT CRouter::OnMemoryLoaded(WPARAM wParam, LPARAM lParam) {
  CEngineEventRecord *record = reinterpret_cast<CEngineEventRecord *>(lParam);
  CEngineHold hold(*this, record);
  m_bEngineEventPending.store(0);
  if (m_pProgress) m_pProgress->EndProgress();
  if (!hold.Outstanding() || !RouterPresent()) return 0;
  CDBE_Error *error = ErrorOf(wParam);
  bool fatal = error && IsFatal(HighestCode(error));
  if (error) ProcessEngineError(error);
  if (!fatal) {
    CDBEC_Event *event = dynamic_cast<CDBEC_Event *>(record->m_event.GetObject());
    CDBE_Processor *processor =
        event ? dynamic_cast<CDBE_Processor *>(event->GetOriginatorOut().GetObject()) : nullptr;
    CUnit *unit = UnitOf(processor ? processor->GetDefaultThread() : nullptr);
    if (unit) NotifyStoppedUnit(unit);
  }
  hold.Release();
  PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  return 0;
}

LRESULT CRouter::OnMemoryDumped(WPARAM, LPARAM lParam) {
  CEngineHold hold(*this, reinterpret_cast<const void *>(lParam));
  m_bEngineEventPending.store(0);
  if (m_pProgress) m_pProgress->EndProgress();
  hold.Release();
  if (RouterPresent()) PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  return 0;
}

// ------------------------------------------------------------------ execution stopped
void CRouter::ReportProcessorException(CDBE_Exception *pException, CDBE_Thread *pThread) {
  CString cause = ExceptionCauseText(pException->GetExceptionCode());
  CString name;
  if (pThread && pThread->GetParent()) name = pThread->GetParent()->GetName();
  if (m_pFrameSettings && m_pFrameSettings->GetReportExceptions()) {
    CString text;
    AfxFormatString2(text, IDS_ROUTER_EXCEPTION_BOX, name, cause);
    VYXMessageBox(text, MB_OK);
    if (!RouterPresent()) return;
  }
  CString line;
  AfxFormatString2(line, IDS_ROUTER_EXCEPTION_LINE, name, cause);
  WriteOutputLine(1, line);
  CallDeleteItem(pException);
}

LRESULT CRouter::OnExecutionStopped(WPARAM wParam, LPARAM lParam) {
  CEngineEventRecord *record = reinterpret_cast<CEngineEventRecord *>(lParam);
  CEngineHold hold(*this, record);
  m_bEngineEventPending.store(0);
  if (m_pProgress) m_pProgress->EndProgress();
  CQuillet *generation = m_pTargetConfig.load();
  if (!hold.Outstanding() || !RouterPresent()) return 0;
  CDBE_Error *error = ErrorOf(wParam);
  CDBEC_Exec *exec = dynamic_cast<CDBEC_Exec *>(record->m_event.GetObject());
  CDBE_Thread *originator = exec ? dynamic_cast<CDBE_Thread *>(exec->GetOriginatorOut().GetObject()) : nullptr;
  CUnit *originUnit = UnitOf(originator);
  if (originUnit) originUnit->SetRunning(false);

  bool fatal = error && IsFatal(HighestCode(error));
  if (error) ProcessEngineError(error);
  std::vector<CDBE_Param> causes;
  std::vector<CDBE_Thread *> threads;
  CDBE_Thread *stopping = nullptr;
  if (!fatal && exec) {
    CDBE_Index objectIndex(exec->GetReason());
    for (CDBE_Param object = exec->GetNextObjectOut(objectIndex); object;
         object = exec->GetNextObjectOut(objectIndex))
      causes.push_back(object);
    CDBE_Index threadIndex(0);
    for (CDBE_Thread *thread = exec->GetNextThreadOut(threadIndex); thread;
         thread = exec->GetNextThreadOut(threadIndex))
      threads.push_back(thread);
    int reason = exec->GetReason();
    if (reason >= 0 && reason < int(threads.size())) stopping = threads[reason];
  }
  hold.Release();

  // The engine clears the thread's running bit soon after the event; wait
  // for it a bounded time, taking sent messages meanwhile.
  if (stopping) {
    DWORD start = ::GetTickCount();
    while (stopping->IsRunning()) {
      if (::GetTickCount() - start >= kStopSettleMs) {
        WriteOutputLine(1, kStopSettleText);
        break;
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kStopSettleStepMs, QS_SENDMESSAGE);
      MSG msg;
      ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }

  if (!fatal) {
    CQuillet *firstCause = causes.empty() ? nullptr : causes.front().GetObject();
    if (firstCause && firstCause->Type() == QC_Exception)
      ReportProcessorException(static_cast<CDBE_Exception *>(firstCause), stopping);
    if (!GenerationHolds(generation)) return 0;
    IActionPointList *points = ActionPoints();
    CSiteMan *siteMan = SiteMan();
    for (CDBE_Thread *thread : threads) {
      CUnit *unit = UnitOf(thread);
      if (!unit) continue;
      if (unit->IsFlashDownload()) {
        unit->SetFlashDownload(false);
        VYXMessageBox(kFlashDoneText, MB_OK);
        if (!GenerationHolds(generation)) return 0;
        if (siteMan) siteMan->UnloadImage(ImageObjectOf(thread->GetImage()));
        continue;
      }
      if (CDBE_VariableScope *scope = thread->GetVariableScope()) scope->SetCallStackEntry(nullptr);
      if (points) points->PurgeInvalid();
      NotifyStoppedUnit(unit);
      if (thread->IsTerminated() && firstCause && firstCause->Type() != QC_Exception)
        WriteOutputLine(1, LoadText(IDS_ROUTER_PROGRAM_ENDED));
    }
    // Hits of log-and-continue points are written and let the program go on
    // after Go; any other point makes the stop a real one.
    bool realStop = false;
    int hitLines = 0;
    for (CDBE_Thread *thread : threads) {
      for (const CDBE_Param &cause : causes) {
        tagQuilletClass type = cause.Type();
        if (type != QC_BreakPoint && type != QC_WatchPoint) continue;
        IActionPoint *point = points ? points->FindByEngineObject(cause) : nullptr;
        if (!point) continue;
        if (point->GetAction() != ACTIONPT_LogAndContinue) {
          realStop = true;
          continue;
        }
        WriteOutputLine(1, HitLineText(thread->GetAsmLine(), point->GetActionText()));
        hitLines++;
      }
    }
    if (hitLines > 0 && !realStop && m_bReGo)
      ::PostMessageA(m_hWnd, WM_ROUTER_RESUME, reinterpret_cast<WPARAM>(static_cast<CQuillet *>(stopping)), 0);
  }
  if (originUnit) originUnit->RestoreStepMode();
  if (m_pTracing && m_pTracing->IsTracingEnabled()) m_pTracing->StopTracing();
  PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  return 0;
}

LRESULT CRouter::OnResume(WPARAM wParam, LPARAM) {
  if (RouterPresent()) Go(static_cast<CDBE_Thread *>(reinterpret_cast<CQuillet *>(wParam)));
  return 0;
}

// ------------------------------------------------------------------ execution started, interrupted
LRESULT CRouter::OnExecutionStarted(WPARAM, LPARAM lParam) {
  CEngineEventRecord *record = reinterpret_cast<CEngineEventRecord *>(lParam);
  CEngineHold hold(*this, record);
  m_bEngineEventPending.store(0);
  if (!hold.Outstanding() || !RouterPresent()) return 0;
  if (CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(record->m_event.GetObject())) {
    CDBE_Index index(0);
    for (CDBE_Param value = list->GetNextValue(index); value; value = list->GetNextValue(index)) {
      CUnit *unit = UnitOf(dynamic_cast<CDBE_Thread *>(value.GetObject()));
      if (unit) unit->SetRunning(true);
    }
  }
  return 0;
}

LRESULT CRouter::OnInterrupted(WPARAM wParam, LPARAM lParam) {
  if (!RouterPresent()) return 0;
  m_bEngineEventPending.store(0);
  if (CDBE_Error *error = ErrorOf(wParam)) ProcessEngineError(error);
  CDBE_Thread *thread = static_cast<CDBE_Thread *>(reinterpret_cast<CQuillet *>(lParam));
  CSiteMan *siteMan = SiteMan();
  if (!thread || !siteMan) return 0;
  CUnit *current = nullptr;
  if (siteMan->GetCurrentUnit(current) != SITEMAN_Ok || !current) return 0;
  CDBE_Thread *currentThread = current->GetEngineThread();
  if (currentThread && currentThread->IsInaccessible()) {
    if (m_pConnection) m_pConnection->StartRunPolling(thread);
  } else if (CDBE_Error *error = CallPollExecution(thread)) {
    ProcessEngineError(error);
  }
  return 0;
}

// ------------------------------------------------------------------ trace
LRESULT CRouter::OnTraceBufferChanged(WPARAM, LPARAM lParam) {
  CTraceBufferRecord *record = reinterpret_cast<CTraceBufferRecord *>(lParam);
  unsigned long value = record ? record->m_nTraceValue : 0;
  delete record;
  if (!RouterPresent()) return 0;
  m_bEngineEventPending.store(0);
  CSiteMan *siteMan = SiteMan();
  CUnit *current = nullptr;
  if (siteMan && siteMan->GetCurrentUnit(current) == SITEMAN_Ok)
    siteMan->Notify(current, SITE_TraceBuffer, long(value), 0, 0);
  return 0;
}

LRESULT CRouter::OnTracePacketsRead(WPARAM wParam, LPARAM lParam) {
  CEngineEventRecord *record = reinterpret_cast<CEngineEventRecord *>(lParam);
  CEngineHold hold(*this, record);
  if (!hold.Outstanding() || !RouterPresent()) return 0;
  m_bEngineEventPending.store(0);
  if (m_pProgress) m_pProgress->EndProgress();
  CDBE_Error *error = ErrorOf(wParam);
  if (error && IsFatal(HighestCode(error))) {
    ProcessEngineError(error);
    return 0;
  }
  CDBEC_EventList *event = dynamic_cast<CDBEC_EventList *>(record->m_event.GetObject());
  CDBE_TraceRunControl *control =
      event ? dynamic_cast<CDBE_TraceRunControl *>(event->GetOriginatorOut().GetObject()) : nullptr;
  bool take = control && UnitOf(control->GetThread());
  if (error) ProcessEngineError(error);
  CDBEC_TracePackets packets;
  if (take) {
    for (CDBE_Param packet = event->GetNextValueOut(); packet; packet = event->GetNextValueOut())
      packets.AddValue(packet);
  }
  hold.Release();
  CSiteMan *siteMan = SiteMan();
  CUnit *current = nullptr;
  if (packets.GetNumEntries() > 0 && siteMan && siteMan->GetCurrentUnit(current) == SITEMAN_Ok)
    siteMan->Notify(current, SITE_TracePackets, &packets, 0, 0);
  packets.Clear();
  PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  return 0;
}

// ------------------------------------------------------------------ watchpoints left scope
LRESULT CRouter::OnWatchPointLeftScope(WPARAM wParam, LPARAM lParam) {
  CEngineEventRecord *record = reinterpret_cast<CEngineEventRecord *>(lParam);
  CEngineHold hold(*this, record);
  if (!hold.Outstanding() || !RouterPresent()) return 0;
  m_bEngineEventPending.store(0);
  CDBE_Error *error = ErrorOf(wParam);
  bool fatal = error && IsFatal(HighestCode(error));
  if (error) ProcessEngineError(error);
  IActionPointList *points = ActionPoints();
  CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(record->m_event.GetObject());
  if (!fatal && points && list) {
    CDBE_Index index(0);
    for (CDBE_Param watchpoint = list->GetNextValue(index); watchpoint; watchpoint = list->GetNextValue(index)) {
      if (IActionPoint *point = points->FindByEngineObject(watchpoint)) points->Remove(point);
    }
  }
  return 0;
}

// ------------------------------------------------------------------ diagnostic events
// These events only tell; the engine thread is let go first and the text is
// written to the Output view (no box).
namespace {
struct DiagnosticText {
  UINT message;
  const char *text;
};
constexpr DiagnosticText kDiagnosticTexts[] = {
    {WM_ENGINE_THREAD_CREATED, "Thread created event in main thread"},
    {WM_ENGINE_THREAD_TERMINATED, "Thread terminated event in main thread"},
    {WM_ENGINE_TARGET_RESET, "Target reset event in main thread"},
    {WM_ENGINE_PROCESSOR_PANICKED, "Processor panicked event in main thread"},
    {WM_ENGINE_REMOTE_BREAKPOINT_SET, "Remote Breakpoint set event in main thread"},
    {WM_ENGINE_REMOTE_BREAKPOINT_DELETED, "Remote break point deleted event in main thread"},
    {WM_ENGINE_LOG_REQUEST, "Log request event in main thread"},
};
constexpr char kPanicText[] = "Panic event in main thread";

const char *DiagnosticTextOf(UINT message) {
  for (const DiagnosticText &entry : kDiagnosticTexts)
    if (entry.message == message) return entry.text;
  return "";
}
}  // namespace

#define VYX_DIAGNOSTIC_HANDLER(name, message, clears_pending)           \
  LRESULT CRouter::name(WPARAM, LPARAM lParam) {                        \
    if (clears_pending) m_bEngineEventPending.store(0);                 \
    if (!IsWaitOutstanding(reinterpret_cast<const void *>(lParam)))     \
      return 0; /* let go at shut-down: the event is stale */           \
    ReleaseEngine(reinterpret_cast<const void *>(lParam));              \
    if (RouterPresent()) WriteOutputLine(1, DiagnosticTextOf(message)); \
    return 0;                                                           \
  }
VYX_DIAGNOSTIC_HANDLER(OnThreadCreated, WM_ENGINE_THREAD_CREATED, true)
VYX_DIAGNOSTIC_HANDLER(OnThreadTerminated, WM_ENGINE_THREAD_TERMINATED, true)
VYX_DIAGNOSTIC_HANDLER(OnTargetReset, WM_ENGINE_TARGET_RESET, true)
VYX_DIAGNOSTIC_HANDLER(OnProcessorPanicked, WM_ENGINE_PROCESSOR_PANICKED, true)
VYX_DIAGNOSTIC_HANDLER(OnRemoteBreakPointSet, WM_ENGINE_REMOTE_BREAKPOINT_SET, true)
VYX_DIAGNOSTIC_HANDLER(OnRemoteBreakPointDeleted, WM_ENGINE_REMOTE_BREAKPOINT_DELETED, true)
VYX_DIAGNOSTIC_HANDLER(OnLogRequest, WM_ENGINE_LOG_REQUEST, false)
#undef VYX_DIAGNOSTIC_HANDLER

LRESULT CRouter::OnPanic(WPARAM wParam, LPARAM) {
  if (!RouterPresent()) return 0;
  m_bEngineEventPending.store(0);
  if (CDBE_Error *error = ErrorOf(wParam))
    ProcessEngineError(error);
  else
    WriteOutputLine(1, kPanicText);
  return 0;
}

LRESULT CRouter::OnHideSplash(WPARAM, LPARAM) {
  if (m_pApp) m_pApp->HideSplash();
  return 0;
}

// ------------------------------------------------------------------ console requests
LRESULT CRouter::OnIORequest(WPARAM wParam, LPARAM lParam) {
  CRouterIORequest *io = reinterpret_cast<CRouterIORequest *>(lParam);
  if (!io) return 0;
  // A waiting request whose engine thread was let go at shut-down names a
  // container that may be gone: only the request itself is freed.
  bool waiting = io->GetEvent() != nullptr;
  if (waiting && !IsWaitOutstanding(io)) {
    delete io;
    return 0;
  }
  BOOL kept = FALSE;
  {
    CTEV3GuardScope scope(kGuardModule, __LINE__);
    try {
      kept = HandleConsoleRequest(ErrorOf(wParam), io);
    } catch (CException *e) {
      CTEV3Excep *report = GuardReportOf(e);
      report->SetFileLineInfo(kGuardModule, __LINE__);
      report->Delete();  // recorded, not shown
    } catch (...) {
      CTEV3Excep *report = new CTEV3Excep();
      report->SetFileLineInfo(kGuardModule, __LINE__);
      report->Delete();
    }
  }
  if (waiting) ReleaseEngine(io);
  if (!kept) delete io;
  return 0;
}

BOOL CRouter::HandleConsoleRequest(CDBE_Error *pError, CRouterIORequest *pIO) {
  if (!RouterPresent()) return FALSE;
  CQuillet *generation = m_pTargetConfig.load();
  CDBEC_IORequest *request = pIO->GetRequest();
  if (!request) return FALSE;
  if (pError) {
    bool fatal = IsFatal(HighestCode(pError));
    ProcessEngineError(pError);
    if (fatal) return FALSE;
  }
  CSiteMan *siteMan = SiteMan();
  CDBE_Thread *originator = request->GetThread();
  if (!originator && siteMan) {
    CUnit *current = nullptr;
    if (siteMan->GetCurrentUnit(current) == SITEMAN_Ok && current && current->GetEngineThread()) {
      originator = current->GetEngineThread();
      request->SetOriginator(originator);
    }
  }
  CString text(request->GetBuffer() ? request->GetBuffer() : "", request->GetLength());
  if (!originator) {
    request->SetKind(6);
    m_strPendingOutput += text;
    FlushLines(m_strPendingOutput, 2);
    if (!m_strPendingOutput.IsEmpty() && m_strPendingOutput[0] == '\0') m_strPendingOutput.Empty();
    return FALSE;
  }
  if (!m_strPendingOutput.IsEmpty()) {
    WriteOutputLine(2, m_strPendingOutput);
    m_strPendingOutput.Empty();
  }
  switch (request->GetKind()) {
    case 6:
      m_strPendingConsole += text;
      FlushLines(m_strPendingConsole, 2);
      return FALSE;
    case 7: {
      int answer = VYXMessageBox(text, UINT(request->GetStyle()) | MB_TASKMODAL);
      request->SetAnswer(static_cast<unsigned long>(answer));
      request->SetIncomplete(false);
      if (pIO->GetEvent()) ReleaseEngine(pIO);
      if (!GenerationHolds(generation)) return FALSE;  // a reconnection ran inside the box
      return FALSE;
    }
    case 8:
      if (siteMan) siteMan->RouteIORequest(pIO);
      return FALSE;
    case 9: {
      if (!siteMan) return FALSE;
      // While the view answers a line typed into it (answer 4), the line is
      // queued for the next reads and the view is asked again.  A line is new
      // only when the view changed the request: the engine thread already
      // answered 4 when it gave the request a queued line, and a view that
      // leaves that answer as it is typed nothing (taking it for a new line
      // would queue the same line again and again).
      for (;;) {
        ConsoleLine before(*request);
        siteMan->RouteIORequest(pIO);
        if (request->GetAnswer() != 4 || ConsoleLine(*request) == before) break;
        PushRequest(CString(request->GetBuffer() ? request->GetBuffer() : "", request->GetLength()));
        request->SetAnswer(0);  // taken: the next answer 4 is the view's own
      }
      return FALSE;
    }
    case 10:
    case 11:
      if (!siteMan) return FALSE;
      siteMan->RouteIOToConsole(pIO);
      return TRUE;  // the console view keeps the request
    case 12:
      if (siteMan) siteMan->RouteIOToConsole(pIO);
      if (!request->IsIncomplete()) m_bWaitingForInput.store(0);
      return FALSE;
    default:
      if (siteMan) siteMan->RouteIOToConsole(pIO);
      return FALSE;
  }
}
