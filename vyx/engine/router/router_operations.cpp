// The router's engine operations that connect a target and load images,
// symbols, memory and trace data, reset the engine's items for a new
// session, and remember each processor's last load request.  Each wraps its
// engine method in the call guard and turns a returned engine error into a
// status; loads that complete by event leave the rest to the event
// handlers, which post WM_MAINFRAME_REQUEST_DONE to the main frame.
#include <set>
#include <vector>

#include "command_availability.h"
#include "router.h"
#include "router_frame.h"
#include "router_host.h"
#include "site_man.h"
#include "target_objects.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {

// Counts a nested message loop of the router while it runs (every road out
// of it included).
class NestedLoopScope {
 public:
  explicit NestedLoopScope(int &count) : count_(count) { ++count_; }
  ~NestedLoopScope() { --count_; }
  NestedLoopScope(const NestedLoopScope &) = delete;
  NestedLoopScope &operator=(const NestedLoopScope &) = delete;

 private:
  int &count_;
};

// Dispatches a message that a nested loop of the router took from the
// queue.  One for the router's own window (an engine event) completes the
// request the loop waits for; any other (the user's input and commands,
// timers, painting) is no part of an automation call that runs the loop,
// and is handled as it would be outside it.
void DispatchFromNestedLoop(const MSG &msg, HWND own, bool translate) {
  if (msg.hwnd && msg.hwnd == own) {
    ::DispatchMessageA(&msg);
    return;
  }
  CDispatchCallPause outside;
  if (translate) ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
}

// Connection warnings that count as success; 2625 also marks the main
// frame's connection warning.
constexpr unsigned long kConnectWarnings[] = {1089, 1345, 1601};
constexpr unsigned long kConnectWarningStopRefused = 2625;
// The engine's code of an image that changed since it was loaded.
constexpr unsigned long kImageChanged = 8258;
// The error of a session reset that carries the owner's items.
constexpr unsigned long kItemsToDelete = 0x20000543;
constexpr DWORD kOperationLoadModeMask = 3, kOperationLoadModeConfirmed = 0x10;

bool OperationIsFatal(unsigned long code) { return (code & 3) == 3; }

// A copy of a file request for one processor.
CDBEC_FileRequest *CopyForProcessor(const CDBEC_FileRequest &request, CDBE_Processor *processor) {
  CDBEC_FileRequest *copy = new CDBEC_FileRequest(request.GetName());
  copy->SetRange(request.GetStart(), request.GetSize());
  copy->SetWantProfiling(request.WantProfiling());
  copy->SetProfilingWithCallGraph(request.ProfilingWithCallGraph());
  copy->SetImage(request.GetImage());
  copy->SetProfileOperation(request.GetProfileOperation());
  copy->SetProfileInterval(request.GetProfileInterval());
  copy->SetTransferWidth(request.GetTransferWidth());
  copy->AddProcessor(processor);
  return copy;
}

// The drive and directory of a path ("" when it has none).
CString DirectoryOf(const CString &path) {
  int at = -1;
  for (int i = 0; i < path.GetLength(); i++)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') at = i;
  return at < 0 ? CString() : path.Left(at + 1);
}
}  // namespace

// ------------------------------------------------------------------ connecting
unsigned long CRouter::ConnectResult(CDBE_Error *pError) {
  if (!pError) return ROUTER_Ok;
  unsigned long code = HighestCode(pError);
  ProcessEngineError(pError);
  if (OperationIsFatal(code)) return ROUTER_ConnectFailed;
  for (unsigned long warning : kConnectWarnings)
    if (code == warning) return ROUTER_Ok;
  if (code == kConnectWarningStopRefused) {
    if (m_pConnection) m_pConnection->SetConnectWarning(TRUE);
    return ROUTER_Ok;
  }
  return ROUTER_ConnectFailed;
}

unsigned long CRouter::Connect(CDBE_Environment *pEnvironment, CDBEC_Single *pSingle) {
  CDBE_Error *error = nullptr;
  if (!Guard(__LINE__, [&] { error = m_pEngine->Connect(pEnvironment, pSingle); })) return ROUTER_ConnectFailed;
  return ConnectResult(error);
}

unsigned long CRouter::SetEnvironment(CDBE_Param container) {
  if (m_pApp) m_pApp->HideSplash();
  CDBE_Error *error = nullptr;
  if (!Guard(__LINE__, [&] { error = m_pEngine->SetEnvironment(CDBE_Param(), container); }))
    return ROUTER_ConnectFailed;
  return ConnectResult(error);
}

unsigned long CRouter::ConnectTarget(CDBE_Environment *pEnvironment, CDBE_Param &connection,
                                     CDBE_Target *&pConfiguration) {
  CDBEC_Single *single = new CDBEC_Single;
  m_bConnectInProgress = 1;
  unsigned long status = ROUTER_Ok;
  Guard(__LINE__, [&] {
    pConfiguration = nullptr;
    status = Connect(pEnvironment, single);
    if (status & 3) return;
    connection = single->GetValueOut();
    single->Clear();
    status = LoadTargetPumped(connection, single);
    if (OperationIsFatal(status)) return;
    CDBE_Target *target = dynamic_cast<CDBE_Target *>(single->GetValueOut().GetObject());
    if (!target || !target->IsComplete()) {
      if (IsShuttingDown()) {
        status = ROUTER_ConnectFailed;  // abandoned for the close: nothing is deleted
        return;
      }
      DeleteItem(connection);
      connection = CDBE_Param();
      status = ROUTER_TargetLoadFailed;
      return;
    }
    pConfiguration = target;
    CSiteMan *siteMan = SiteMan();
    ICommandAvailability *commands = m_pApp ? m_pApp->GetCommandState() : nullptr;
    CDBE_Index index(0);
    CDBE_Processor *first = nullptr;
    for (CDBE_Processor *processor = target->GetNextProcessor(index); processor;
         processor = target->GetNextProcessor(index)) {
      if (!first) first = processor;
      if (siteMan) siteMan->AddProcessorObject(processor);
      if (m_pProgress) m_pProgress->CheckRunningProcessors(0);
      if (processor->GetDefaultThread() && commands && commands->HasAnyCapabilitySet(processor) == 1 &&
          m_pConnection)
        m_pConnection->SetCapabilityFlag(TRUE);
    }
    if (first && siteMan) siteMan->SelectProcessor(ProcessorObjectOf(first));
    status = ROUTER_Ok;
  });
  m_bConnectInProgress = 0;
  single->Clear();
  delete single;
  return status;
}

CDBE_Error *CRouter::LoadTarget(CDBE_Param connection, CDBEC_Single *pSingle) {
  m_pTargetConfig.store(nullptr);
  m_pTargetConfigError.store(nullptr);
  CDBE_Error *error = nullptr;
  bool abandoned = false;
  // The engine calls and the waits between them run inside the guard, on
  // every road here (ConnectTarget's and a direct call alike); after an
  // exception there is no engine error and the container holds what arrived.
  Guard(__LINE__, [&] {
    if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_LOAD_TARGET);
    error = m_pEngine->LoadTarget(connection, CDBE_Param());
    NestedLoopScope nested(m_nNestedLoops);
    while (!error) {
      // Wait for the configuration while keeping the GUI alive: input is
      // dispatched (sent messages are taken by every look at the queue); the
      // main frame's close retry abandons the load and stays queued.
      HANDLE event = m_targetConfigEvent.m_hObject;
      for (;;) {
        DWORD woken = ::MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) break;
        if (woken != WAIT_OBJECT_0 + 1) break;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
          if (msg.message == WM_MAINFRAME_CLOSE_RETRY || msg.message == WM_QUIT) {
            if (msg.message == WM_QUIT) {
              // The quit is taken and posted again for the outer loop.
              ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
              ::PostQuitMessage(static_cast<int>(msg.wParam));
            }
            if (m_pProgress) m_pProgress->EndProgress();
            SetShuttingDown(TRUE);
            abandoned = true;
            return;
          }
          if (!::PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE)) break;
          DispatchFromNestedLoop(msg, m_hWnd, false);
        }
        if (::WaitForSingleObject(event, 0) == WAIT_OBJECT_0) break;
      }
      CQuillet *configuration = m_pTargetConfig.load();
      pSingle->SetValue(configuration);
      error = m_pTargetConfigError.load();
      CDBE_Target *target = dynamic_cast<CDBE_Target *>(configuration);
      if (error || !target || target->IsComplete()) break;
      error = m_pEngine->LoadTarget(connection, CDBE_Param());  // not complete yet: ask again
    }
  });
  if (abandoned) return nullptr;
  if (m_pProgress) m_pProgress->EndProgress();
  return error;
}

unsigned long CRouter::LoadTargetPumped(CDBE_Param connection, CDBEC_Single *pSingle) {
  CDBE_Error *error = LoadTarget(connection, pSingle);
  if (!error) return ROUTER_Ok;
  if (!pSingle->GetValue()) {
    ProcessEngineFatal(error, false);
    return ROUTER_TargetLoadFailed;
  }
  bool fatal = OperationIsFatal(HighestCode(error));
  ProcessEngineError(error);
  if (fatal) {
    CTEVError(ROUTER_TargetLoadFailed).ProcessErrorCode(nullptr);
    return ROUTER_TargetLoadFailed;
  }
  return ROUTER_Ok;
}

// ------------------------------------------------------------------ loading
unsigned long CRouter::LoadImage(CDBEC_FileRequest *pRequest, BOOL bLookForMain, BOOL bWait) {
  // The image's directory becomes the process's current directory: an engine
  // may resolve the image's relative names by it.  Nothing else in the
  // debugger relies on the current directory.
  CString directory = DirectoryOf(pRequest->GetName());
  if (!directory.IsEmpty()) ::SetCurrentDirectoryA(directory);
  m_bSkipMain = bLookForMain ? 0 : 1;
  const unsigned loadsBefore = m_nLoadsCompleted;
  CDBE_Error *error = nullptr;
  BOOL called = Guard(__LINE__, [&] {
    if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_LOAD_IMAGE);
    m_nCurrentLoadText = IDS_PROGRESS_LOAD_IMAGE;
    error = m_pEngine->LoadImage(pRequest);
  });
  if (!called || error) {
    // No completion event will come: end the waiting loops now.
    PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
    CompleteLoad();
    unsigned long status = error ? ProcessEngineError(error) : ROUTER_Ok;
    if (m_pProgress) m_pProgress->EndProgress();
    return status;
  }
  RecordFileRequest(pRequest, 1);
  if (bWait) {
    // Until this load has completed (the image-loaded handler counts it); a
    // WM_MAINFRAME_REQUEST_DONE of another request does not end the loop.
    MSG msg;
    NestedLoopScope nested(m_nNestedLoops);
    while (static_cast<int>(m_nLoadsCompleted - loadsBefore) <= 0) {
      BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
      if (got == 0) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
        break;
      }
      if (got == -1) break;
      DispatchFromNestedLoop(msg, m_hWnd, true);
    }
  }
  return ROUTER_Ok;
}

unsigned long CRouter::LoadSymbols(CDBEC_FileRequest *pRequest) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] {
    if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_LOAD_SYMBOLS);
    m_nCurrentLoadText = IDS_PROGRESS_LOAD_SYMBOLS;
    error = m_pEngine->LoadSymbols(pRequest);
  });
  if (error) return ProcessEngineError(error);
  RecordFileRequest(pRequest, 2);
  return ROUTER_Ok;
}

unsigned long CRouter::ReloadImage(CDBE_Image *pImage) {
  CDBE_Processor *processor = pImage ? pImage->GetProcessor() : nullptr;
  CUnit *unit = UnitOf(processor ? processor->GetDefaultThread() : nullptr);
  if (!unit || unit->IsReloading()) return ROUTER_Ok;
  CQuillet *generation = m_pTargetConfig.load();
  CDBE_Error *error = nullptr;
  BOOL called = Guard(__LINE__, [&] {
    if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_RELOAD_IMAGE);
    error = m_pEngine->ReloadImage(pImage);
  });
  if (called && !error) {
    unit->SetReloading(true);  // cleared when the reload event has been handled
    return ROUTER_Ok;
  }
  if (m_pProgress) m_pProgress->EndProgress();
  if (!error) return ROUTER_Ok;
  if (HighestCode(error) != kImageChanged) return ProcessEngineError(error);
  int answer = VYXMessageBox(IDS_ROUTER_RELOAD_CHANGED, MB_OKCANCEL);
  unsigned long status = answer == IDOK ? ROUTER_ReloadConfirmed : ROUTER_ReloadRefused;
  if (GenerationHolds(generation)) CallDeleteItem(error);
  return status;
}

// Loads that complete by event: a refused load posts WM_MAINFRAME_REQUEST_DONE,
// since no event will end the waiting loops.
unsigned long CRouter::LoadMemory(CDBEC_FileRequest *pRequest) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] {
    if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_LOAD_MEMORY);
    error = m_pEngine->LoadMemory(pRequest);
  });
  if (!error) return ROUTER_Ok;
  PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  if (m_pProgress) m_pProgress->EndProgress();
  return ProcessEngineError(error);
}

unsigned long CRouter::DumpMemory(CDBEC_FileRequest *pRequest) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] {
    if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_DUMP_MEMORY);
    error = m_pEngine->DumpMemory(pRequest);
  });
  if (!error) return ROUTER_Ok;
  PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  if (m_pProgress) m_pProgress->EndProgress();
  return ProcessEngineError(error);
}

unsigned long CRouter::LoadTraceData(CDBE_Param request) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] {
    if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_LOAD_TRACE);
    error = m_pEngine->LoadTraceData(request);
  });
  if (!error) return ROUTER_Ok;
  PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  if (m_pProgress) m_pProgress->EndProgress();
  return ProcessEngineError(error);
}

void CRouter::RecordFileRequest(CDBEC_FileRequest *pRequest, DWORD nMode) {
  if (!pRequest) return;
  // The processors first: the request may be a saved copy that is replaced
  // or forgotten below.
  std::vector<CDBE_Processor *> processors;
  CDBE_Index index(0);
  for (CDBE_Processor *processor = pRequest->GetNextProcessor(index); processor;
       processor = pRequest->GetNextProcessor(index))
    processors.push_back(processor);
  std::set<CDBEC_FileRequest *> dropped;
  for (CDBE_Processor *processor : processors) {
    void *saved = nullptr;
    bool hasSaved = m_savedLoadRequests.Lookup(processor, saved) != 0;
    if ((nMode & kOperationLoadModeMask) == 0) {
      if (hasSaved) {
        dropped.insert(static_cast<CDBEC_FileRequest *>(saved));
        m_savedLoadRequests.RemoveKey(processor);
      }
    } else if (!(nMode & kOperationLoadModeConfirmed) && saved != pRequest) {
      if (hasSaved) dropped.insert(static_cast<CDBEC_FileRequest *>(saved));
      m_savedLoadRequests.SetAt(processor, CopyForProcessor(*pRequest, processor));
    }
    m_loadModes.SetAt(processor, nMode);
  }
  for (CDBEC_FileRequest *request : dropped) delete request;
}

void CRouter::ForgetSavedLoadRequests() {
  POSITION pos = m_savedLoadRequests.GetStartPosition();
  while (pos) {
    void *processor = nullptr;
    void *saved = nullptr;
    m_savedLoadRequests.GetNextAssoc(pos, processor, saved);
    delete static_cast<CDBEC_FileRequest *>(saved);
  }
  m_savedLoadRequests.RemoveAll();
}

// ------------------------------------------------------------------ session reset
unsigned long CRouter::DeleteAllItems(CDBE_Param owner) {
  CDBEC_List *list = new CDBEC_List;
  unsigned long status = ROUTER_Ok;
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] {
    error = m_pEngine->GetItemList(owner, list);
    if (error && HighestCode(error) == kItemsToDelete) {
      // The error carries the owner's items: they and the error go back.
      CDBEC_InList items;
      for (CDBE_Param value = list->GetNextValueOut(); value; value = list->GetNextValueOut()) items.AddValue(value);
      items.AddValue(error);
      if (CDBE_Error *deleteError = m_pEngine->DeleteItem(&items)) m_pEngine->DeleteItem(deleteError);
      items.Clear();
      list->Clear();
      if (CDBE_Error *again = m_pEngine->GetItemList(owner, list)) m_pEngine->DeleteItem(again);
      list->Clear();
      error = nullptr;
    }
  });
  if (error) status = ProcessEngineError(error);
  m_bFatalReported = 0;
  if (m_pProgress) m_pProgress->SetStatusMessage("");
  m_strPendingOutput.Empty();
  m_strPendingConsole.Empty();
  ClearRequests();
  list->Clear();
  delete list;
  return status;
}
