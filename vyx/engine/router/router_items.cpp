// The router's engine operations on items (read, write, create, modify,
// delete), on execution (step, go, run to, stop, set PC, poll) and on data
// lists (children, internal variables, files, lines, profiling, format
// files, trace set-up), and the thin calls that other operations and the
// handlers use inside their own guards.
#include "router.h"
#include "router_frame.h"
#include "router_host.h"
#include "site_man.h"
#include "statistic_store.h"
#include "target_objects.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {
// Set PC refused because the new PC does not fit the current stack.
constexpr unsigned long kSetPCOutsideStack = 14658;
// Stop refused because the program is not running.
constexpr unsigned long kStopNotRunning = 4673;
// The internal variable that carries the statistics.
constexpr int kStatisticsValueType = 64;
constexpr char kStatisticsName[] = "$statistics";

// The two lowest bits of a code give its severity, and 3 is fatal. The constants above are milder:
// 14658 & 3 is 2 and 4673 & 3 is 1.
bool ItemIsFatal(unsigned long code) { return (code & 3) == 3; }

// The thread whose register a written item is (none for other items).
CDBE_Thread *WrittenRegisterThread(CDBE_Param item) {
  // The type test must come before the static_cast below, which checks nothing itself. Null items,
  // other types and a register without a bank all give null.
  if (!item || item.Type() != QC_Reg) return nullptr;
  CDBE_RegBank *bank = static_cast<CDBE_Reg *>(item.GetObject())->GetBank();
  return bank ? bank->GetThread() : nullptr;
}

// The address of a thread's position (its PC), when it has one.
bool ThreadPCAddress(CDBE_Thread *thread, unsigned long long &address) {
  CDBE_AsmLine *line = thread ? thread->GetAsmLine() : nullptr;
  // Without a line the caller's address stays untouched, so the result must be tested before the
  // address is used.
  if (!line) return false;
  address = line->GetAddress();
  return true;
}

// A directory text compared without regard to case or a trailing separator.
CString DirectoryKey(const CString &directory) {
  // Works on a copy, for comparison only: "C:\Src\" and "c:\src" both give "c:\src". Separators
  // inside the path are not unified, so "C:/Src" remains a different key.
  CString key = directory;
  while (!key.IsEmpty() && (key[key.GetLength() - 1] == '\\' || key[key.GetLength() - 1] == '/'))
    key = key.Left(key.GetLength() - 1);
  key.MakeLower();
  return key;
}
}  // namespace

// ------------------------------------------------------------------ thin calls
CDBE_Error *CRouter::CallGetData(CDBE_Param container) { return m_pEngine->GetData(container); }
// The calls from here to CallRunTo share one signature, so that Execute can take any of them as a
// member pointer. An error comes back raw, and the caller has to process it or hand it back.
CDBE_Error *CRouter::CallStepIn(CDBE_Param thread) { return m_pEngine->StepIn(thread); }
CDBE_Error *CRouter::CallStep(CDBE_Param thread) { return m_pEngine->Step(thread); }
CDBE_Error *CRouter::CallStepOut(CDBE_Param thread) { return m_pEngine->StepOut(thread); }
CDBE_Error *CRouter::CallGo(CDBE_Param thread) { return m_pEngine->Go(thread); }
CDBE_Error *CRouter::CallRunTo(CDBE_Param request) { return m_pEngine->RunTo(request); }
CDBE_Error *CRouter::CallPollExecution(CDBE_Param thread) { return m_pEngine->PollExecution(thread, CDBE_Param()); }
CDBE_Error *CRouter::CallGetFormatFiles(CDBE_Param processor, CDBE_Param list) {
  return m_pEngine->GetFormatFiles(processor, list);
}
CDBE_Error *CRouter::CallTraceRequest(CDBE_Param processor, CDBE_Param request) {
  return m_pEngine->TraceRequest(processor, request);
}

// ------------------------------------------------------------------ items
void CRouter::AppendSourceDirectory(const CString &strDirectory) {
  if (!m_pSessions) return;
  // A reference, so the Add below changes the session's own list and not a copy.
  CStringArray &directories = m_pSessions->GetSourceDirectories();
  CString key = DirectoryKey(strDirectory);
  for (int i = 0; i < directories.GetSize(); i++)
    if (DirectoryKey(directories[i]) == key) return;  // listed already
  // The directory is stored as it was spelled, not as its key. The paths are applied only when the
  // list has grown.
  directories.Add(strDirectory);
  m_pSessions->ApplySourcePaths();
}

unsigned long CRouter::GetData(CDBE_Param container) {
  unsigned long status = ROUTER_Ok;
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->GetData(container); });
  if (error) {
    // The severity is read before ProcessEngineError, after which the error is not touched again.
    // A fatal error ends the read here; a milder one keeps its status and still goes through the
    // steps for files and options.
    bool fatal = ItemIsFatal(HighestCode(error));
    status = ProcessEngineError(error);
    if (fatal) return status;
  }
  CQuillet *object = container.GetObject();
  if (!object) return status;
  if (object->Type() == QC_File) {
    // A file read: the engine's source directory joins the main frame's list.
    CDBE_Target *target = m_pConnection ? m_pConnection->GetConnectedEngineTarget() : nullptr;
    // No connection, no target or no options simply skips the directory step. An error from
    // reading the options replaces the status of the file read.
    CDBE_GlobalOptions *options = target ? target->GetGlobalOptions() : nullptr;
    if (options) {
      if (CDBE_Error *optionsError = CallGetData(options))
        status = ProcessEngineError(optionsError);
      else if (!options->GetSourceDirectory().IsEmpty())
        AppendSourceDirectory(options->GetSourceDirectory());
    }
  } else if (object->Type() == QC_LocalOptions) {
    // Once a thread's local options have been read again, its unit no longer counts as changed.
    if (CUnit *unit = UnitOf(static_cast<CDBE_LocalOptions *>(object)->GetThread())) unit->SetStateChanged(false);
  }
  return status;
}

unsigned long CRouter::SetData(CDBE_Param container) {
  unsigned long status = ROUTER_Ok;
  CDBE_Error *error = nullptr;
  // The thread and its PC have to be taken before the write, since the old address can't be had
  // afterwards. For an item that is not a register the thread is null, pcKnown is false and the PC
  // comparison below is skipped.
  CDBE_Thread *registerThread = WrittenRegisterThread(container);
  unsigned long long pcBefore = 0, pcAfter = 0;
  bool pcKnown = ThreadPCAddress(registerThread, pcBefore);
  Guard(__LINE__, [&] { error = m_pEngine->SetData(container); });
  CSiteMan *siteMan = SiteMan();
  if (error)
    status = ProcessEngineError(error);
  else if (siteMan && !(m_pConnection && m_pConnection->GetCapabilityFlag()))
    siteMan->OnRegisterChanged(container);
  // A register write that moved the thread's PC is a set PC by another road.
  if (!error && pcKnown && ThreadPCAddress(registerThread, pcAfter) && pcAfter != pcBefore)
    ThreadMoved(registerThread);
  // Written thread modes are announced to all units, after a refused write too. The register views
  // of the current unit are then updated with that unit's own thread, which need not be the thread
  // written.
  if (container && container.Type() == QC_Thread && siteMan) {
    siteMan->NotifyAllUnits(SITE_ThreadModes, container, 0, 0);
    CUnit *current = nullptr;
    if (siteMan->GetCurrentUnit(current) == SITEMAN_Ok && current)
      siteMan->NotifyRegisterViews(current, SITE_Update, current->GetEngineThread());
  }
  return status;
}

unsigned long CRouter::CreateItem(CDBE_Param item, CDBE_Param single) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->CreateItem(item, single); });
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

// With bReport false a failed evaluation also returns ROUTER_Ok, so the status does not tell such
// a caller whether a value arrived.
unsigned long CRouter::Evaluate(CDBE_Param item, CDBE_Param single, BOOL bReport) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->CreateItem(item, single); });
  if (!error) return ROUTER_Ok;
  if (bReport) return ProcessEngineError(error);
  CallDeleteItem(error);  // handed back unseen
  return ROUTER_Ok;
}

unsigned long CRouter::ModifyItem(CDBE_Param item, CDBE_Param single) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->ModifyItem(item, single); });
  if (error) return ProcessEngineError(error);
  CSiteMan *siteMan = SiteMan();
  // The notice needs the value that the engine left in the container; null or another kind of
  // container gives no notice. GetValue leaves the value in place for the caller, where
  // GetValueOut would take it out.
  CDBEC_Single *container = dynamic_cast<CDBEC_Single *>(single.GetObject());
  if (siteMan && container && !(m_pConnection && m_pConnection->GetCapabilityFlag()))
    siteMan->OnRegisterChanged(container->GetValue());
  return ROUTER_Ok;
}

// Makes the same engine call as ModifyItem but sends no register notice, as its second argument is
// a list and not a single value.
unsigned long CRouter::ModifyActionPoint(CDBE_Param point, CDBE_Param list) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->ModifyItem(point, list); });
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

unsigned long CRouter::DeleteItem(CDBE_Param item) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->DeleteItem(item); });
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

// ------------------------------------------------------------------ execution
unsigned long CRouter::Execute(CDBE_Thread *pThread, BOOL bGo, UINT nProgress,
                               CDBE_Error *(CRouter::*call)(CDBE_Param), CDBE_Param argument, int nLine) {
  // Set before the checks below, so a request that is turned away still changes it. Go is the one
  // caller here that passes TRUE.
  m_bReGo = bGo ? 1 : 0;
  if (!pThread || pThread->IsRunning() || pThread->IsTerminated()) return ROUTER_Ok;
  CUnit *unit = UnitOf(pThread);
  if (unit && unit->IsRunning()) return ROUTER_Ok;  // a request is outstanding already
  // Read once, so that the stops below match the start even if the setting changes during the
  // call.
  bool tracing = m_pTracing && m_pTracing->IsTracingEnabled();
  CDBE_Error *error = nullptr;
  // The unit is marked running before the engine is called, so a further request meanwhile is
  // turned away by the check above. A refused StepIn, for example, marks the unit, begins the
  // progress, gets its error, clears the mark, posts the done message, ends the progress and
  // returns the error's status.
  BOOL called = Guard(nLine, [&] {
    if (tracing) m_pTracing->StartTracing();
    if (unit) unit->SetRunning(true);
    if (m_pProgress) m_pProgress->BeginProgress(nProgress);
    error = (this->*call)(argument);
  });
  // A request that did not start the target ends the busy indicator it
  // began: no event will.
  if (!called) {
    if (unit) unit->SetRunning(false);
    if (tracing) m_pTracing->StopTracing();
    if (m_pProgress) m_pProgress->EndProgress();
    return ROUTER_Ok;
  }
  if (!error) return ROUTER_Ok;  // the engine runs the target; its events follow
  if (unit) {
    unit->SetRunning(false);
    if (tracing) m_pTracing->StopTracing();
    // No event will follow a refused request, so the main frame learns from this message that it
    // is over.
    PostToMainFrame(WM_MAINFRAME_REQUEST_DONE);
  }
  if (m_pProgress) m_pProgress->EndProgress();
  return ProcessEngineError(error);
}

unsigned long CRouter::StepIn(CDBE_Thread *pThread) {
  // The line number is passed along so that the guard gets the place of this operation and not one
  // line in Execute shared by them all.
  return Execute(pThread, FALSE, IDS_PROGRESS_STEPPING, &CRouter::CallStepIn, pThread, __LINE__);
}
unsigned long CRouter::Step(CDBE_Thread *pThread) {
  return Execute(pThread, FALSE, IDS_PROGRESS_STEPPING, &CRouter::CallStep, pThread, __LINE__);
}
unsigned long CRouter::StepOut(CDBE_Thread *pThread) {
  return Execute(pThread, FALSE, IDS_PROGRESS_STEPPING, &CRouter::CallStepOut, pThread, __LINE__);
}
unsigned long CRouter::Go(CDBE_Thread *pThread) {
  return Execute(pThread, TRUE, IDS_PROGRESS_RUNNING, &CRouter::CallGo, pThread, __LINE__);
}
unsigned long CRouter::RunTo(CDBEC_RunToRequest *pRequest) {
  // Tested here because the thread is read from the request before Execute can check anything.
  if (!pRequest) return ROUTER_Ok;
  // The thread serves Execute's state checks, while the engine receives the whole request.
  return Execute(pRequest->GetThread(), FALSE, IDS_PROGRESS_RUNNING, &CRouter::CallRunTo, pRequest, __LINE__);
}

// Unlike Execute, this neither tests nor sets the unit's running state.
unsigned long CRouter::PollRunning(CDBE_Thread *pThread) {
  if (m_pProgress) m_pProgress->BeginProgress(IDS_PROGRESS_RUNNING);
  CDBE_Error *error = CallPollExecution(pThread);
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

unsigned long CRouter::SetPC(CDBEC_SetPCRequest *pRequest) {
  // Remembers the target configuration, to be compared after the message box: the box runs a
  // message loop, during which the session may change.
  CQuillet *generation = m_pTargetConfig.load();
  CDBE_Error *error = nullptr;
  if (!Guard(__LINE__, [&] { error = m_pEngine->SetPC(pRequest, CDBE_Param()); })) return ROUTER_Ok;
  if (error) {
    CDBE_Index index(0);
    // Looks at the first error of the chain alone. Anything but 14658 is reported in the usual
    // way, without a question.
    if (error->GetNextError(index) != kSetPCOutsideStack) return ProcessEngineError(error);
    CallDeleteItem(error);
    if (VYXMessageBox(IDS_ROUTER_SETPC_STACK, MB_OKCANCEL) != IDOK) return ROUTER_Ok;  // Cancel counts as success
    // If the configuration was replaced while the box was open, the request belongs to an earlier
    // session and must not reach the dialog or the engine.
    if (!GenerationHolds(generation)) return ROUTER_Ok;
    if (!m_pApp || m_pApp->RunSetPCDlg(pRequest) != IDOK) return ROUTER_Ok;
    // The second attempt sends the same request object, with whatever the dialog changed in it.
    // Another refusal is reported even if its code is 14658, so the user is asked once at most.
    CDBE_Error *again = nullptr;
    if (!Guard(__LINE__, [&] { again = m_pEngine->SetPC(pRequest, CDBE_Param()); })) return ROUTER_Ok;
    if (again) return ProcessEngineError(again);
  }
  // Reached when the first or the second attempt succeeded; every other road has returned by now.
  ThreadMoved(pRequest->GetThread());
  return ROUTER_Ok;
}

void CRouter::ThreadMoved(CDBE_Thread *pThread) {
  // The thread's selected frame is the innermost again, and its unit's
  // views show the new place.
  if (pThread && pThread->GetVariableScope()) pThread->GetVariableScope()->SetCallStackEntry(nullptr);
  if (CUnit *unit = UnitOf(pThread)) NotifyStoppedUnit(unit);
}

unsigned long CRouter::Stop(CDBE_Thread *pThread, tagDBE_BREAK_MODE nBreakMode) {
  // The mode travels on the thread, since the engine's Stop takes no mode, and so it must be set
  // before the call.
  if (pThread) pThread->SetBreakMode(nBreakMode);
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->Stop(pThread); });
  if (!error) return ROUTER_Ok;
  // Find searches the whole error, so 4673 counts even below a higher code. Without it this is an
  // ordinary failure and its status is returned.
  if (!error->Find(kStopNotRunning)) return ProcessEngineError(error);
  // When 4673 is itself the highest code there is nothing worse to show. Otherwise the error is
  // reported, but the result is still ROUTER_Ok, because a program that is not running needs no
  // stop.
  if (HighestCode(error) == kStopNotRunning)
    DeleteItem(error);  // quietly
  else
    ProcessEngineError(error);
  if (CSiteMan *siteMan = SiteMan()) siteMan->NotifyConsoleStop(pThread);
  return ROUTER_Ok;
}

// ------------------------------------------------------------------ data lists
unsigned long CRouter::ExpandList(CDBE_Param item, CDBE_Param list) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->ExpandList(item, list); });
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

unsigned long CRouter::GetInternalList(CDBE_Param list) {
  CDBE_Target *target = m_pConnection ? m_pConnection->GetConnectedEngineTarget() : nullptr;
  if (!target) return ROUTER_Ok;
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->GetInternalList(target, list); });
  if (error) return ProcessEngineError(error);
  // Every listing refreshes the statistics table from "$statistics".
  CDBEC_List fresh;
  // A second listing goes into a list of its own, because the loop below empties it and deletes
  // its values; the caller's list stays whole.
  CDBE_Error *freshError = nullptr;
  Guard(__LINE__, [&] { freshError = m_pEngine->GetInternalList(target, &fresh); });
  if (freshError) {
    // The caller's listing has already succeeded, so a failure here costs only the statistics
    // refresh and is not reported.
    CallDeleteItem(freshError);
    return ROUTER_Ok;
  }
  CDBE_Value *kept = nullptr;
  // Each value is taken out of the list, so this loop must either delete it or keep it. An empty
  // parameter ends the loop.
  for (CDBE_Param value = fresh.GetNextValueOut(); value; value = fresh.GetNextValueOut()) {
    CDBE_Value *candidate = dynamic_cast<CDBE_Value *>(value.GetObject());
    if (candidate && static_cast<int>(candidate->GetType()) == kStatisticsValueType &&
        candidate->GetExprString() == kStatisticsName) {
      // The last match wins. For the values A, $statistics, B, $statistics, the loop deletes A,
      // keeps the first match, deletes B, then deletes the first match and keeps the second.
      if (kept) DeleteItem(kept);
      kept = candidate;
    } else {
      DeleteItem(value);
    }
  }
  if (kept) {
    CSiteMan *siteMan = SiteMan();
    // The table must be refreshed before the value is deleted below. Without a site manager or
    // table the value is still deleted.
    if (siteMan && siteMan->GetStatisticTable()) siteMan->GetStatisticTable()->Refresh(kept);
    DeleteItem(kept);
  }
  fresh.Clear();
  return ROUTER_Ok;
}

unsigned long CRouter::OpenFile(CDBE_Param request, CDBEC_Single *pSingle) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->OpenFile(request, pSingle); });
  if (error) return ProcessEngineError(error);
  // Taken out of the container, so that after a failed read the caller isn't left with a file that
  // has been deleted.
  CDBE_Param file = pSingle ? pSingle->GetValueOut() : CDBE_Param();
  if (!file) return ROUTER_Ok;
  CDBE_Error *readError = nullptr;
  // The thin call is used instead of GetData: it leaves the source directory list alone and keeps
  // the raw error until the file has been handed back.
  Guard(__LINE__, [&] { readError = CallGetData(file); });
  if (!readError) {
    // The file goes back into the container only after its read returned no error.
    pSingle->SetValue(file);
    return ROUTER_Ok;
  }
  // The file is deleted before the read error is processed, and the container stays empty.
  CallDeleteItem(file);
  return ProcessEngineError(readError);
}

unsigned long CRouter::GetLines(CDBE_Param request, CDBE_Param list) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->GetLines(request, list); });
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

unsigned long CRouter::InterleaveFile(CDBE_Param input, CDBE_Param single) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->InterleaveFile(input, single); });
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

unsigned long CRouter::Profile(CDBE_Param request) {
  CDBE_Error *error = nullptr;
  Guard(__LINE__, [&] { error = m_pEngine->Profile(request, CDBE_Param()); });
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

unsigned long CRouter::GetFormatFiles(CDBE_Param processor, CDBE_Param list) {
  // Uses the same thin call as the handlers, and adds the turning of an error into a status.
  CDBE_Error *error = CallGetFormatFiles(processor, list);
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}

unsigned long CRouter::TraceRequest(CDBE_Param request) {
  CSiteMan *siteMan = SiteMan();
  CProcessor *processor = nullptr;
  // The request applies to the current processor. Without one, or without its engine object,
  // nothing is sent and the result is ROUTER_Ok.
  if (!siteMan || siteMan->GetCurrentProcessor(processor) != SITEMAN_Ok || !processor ||
      !processor->GetEngineProcessor())
    return ROUTER_Ok;
  CDBE_Error *error = CallTraceRequest(processor->GetEngineProcessor(), request);
  return error ? ProcessEngineError(error) : ROUTER_Ok;
}
