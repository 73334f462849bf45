// Engine-event marshalling: the engine thread's side of the router.  Each
// DBEE_ override turns the engine's call into a private message of the
// router window; for most events the engine thread then waits until the GUI
// handler has read the event and releases it.  Also the target
// configuration answered in place, the console requests by kind and the
// input-line queue shared by both threads.
//
// Every wait of an engine thread is entered, under a lock, in the router's
// list of outstanding waits, keyed by the address its message carries.  The
// GUI handler releases a wait through that list, and setting the
// shutting-down flag, destroying the router window or a post that fails
// because the window is gone release every wait still outstanding: no wait
// outlives the router.
#include <cstring>
#include <new>

#include "target_objects.h"
#include "router.h"
#include "router_events.h"
#include "window_messages.h"

namespace {
// Posts to the router window; FALSE once the window is gone (a post to no
// window would land in the engine thread's own queue).
BOOL PostToWindow(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  return hWnd != nullptr && ::PostMessageA(hWnd, nMessage, wParam, lParam);
}
}  // namespace

// ------------------------------------------------------------------ outstanding waits
void CRouter::AddReleaseWait(const void *pKey, CEvent *pRelease) {
  m_nEngineWaits.fetch_add(1);
  CSectionLock hold(m_releaseLock);
  m_releaseWaits.SetAt(const_cast<void *>(pKey), pRelease);
}

void CRouter::RemoveReleaseWait(const void *pKey, CEvent *pRelease) {
  {
    CSectionLock hold(m_releaseLock);
    void *pValue = nullptr;
    // Only this wait's own entry: the address of a freed request may already
    // key a newer wait of another engine thread.
    if (m_releaseWaits.Lookup(const_cast<void *>(pKey), pValue) && pValue == pRelease)
      m_releaseWaits.RemoveKey(const_cast<void *>(pKey));
  }
  m_nEngineWaits.fetch_sub(1);
}

void CRouter::ReleaseAllWaits() {
  CSectionLock hold(m_releaseLock);
  POSITION pos = m_releaseWaits.GetStartPosition();
  while (pos) {
    void *pKey = nullptr;
    void *pValue = nullptr;
    m_releaseWaits.GetNextAssoc(pos, pKey, pValue);
    static_cast<CEvent *>(pValue)->SetEvent();
  }
  m_releaseWaits.RemoveAll();
}

BOOL CRouter::ReleaseWait(const void *pKey) {
  CSectionLock hold(m_releaseLock);
  void *pValue = nullptr;
  if (!m_releaseWaits.Lookup(const_cast<void *>(pKey), pValue)) return FALSE;
  m_releaseWaits.RemoveKey(const_cast<void *>(pKey));
  static_cast<CEvent *>(pValue)->SetEvent();
  return TRUE;
}

BOOL CRouter::IsWaitOutstanding(const void *pKey) {
  CSectionLock hold(m_releaseLock);
  void *pValue = nullptr;
  return m_releaseWaits.Lookup(const_cast<void *>(pKey), pValue);
}

// ------------------------------------------------------------------ posting
void CRouter::PostEventAndWait(UINT nMessage, CDBE_Param first, CDBE_Param second) {
  m_bEngineEventPending.store(1);
  DiscardParams(first, second);  // the parameters own nothing: nothing to hand back
  if (IsShuttingDown()) return;
  CEvent release(FALSE, FALSE);
  CEngineEventRecord record(second, &release);
  AddReleaseWait(&record, &release);
  // A shut-down that began before the entry was made released nothing of it.
  if (!IsShuttingDown()) {
    if (PostToWindow(m_hWnd, nMessage, WPARAM(first.GetWord()), reinterpret_cast<LPARAM>(&record))) {
      ::WaitForSingleObject(release.m_hObject, INFINITE);
    } else if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) {
      ReleaseAllWaits();  // the window is gone: nothing will release the others either
    }
  }
  RemoveReleaseWait(&record, &release);
}

void CRouter::PostEventNoWait(UINT nMessage, CDBE_Param first, LPARAM value) {
  m_bEngineEventPending.store(1);
  if (IsShuttingDown()) return;
  PostToWindow(m_hWnd, nMessage, WPARAM(first.GetWord()), value);
  ::Sleep(0);
}

void CRouter::PostEventCopy(UINT nMessage, CDBE_Param first, CDBE_Param second) {
  m_bEngineEventPending.store(1);
  if (IsShuttingDown()) return;
  CDBEC_Event *pEvent = dynamic_cast<CDBEC_Event *>(second.GetObject());
  CTraceBufferRecord *pRecord = new (std::nothrow) CTraceBufferRecord;
  if (pRecord) {
    pRecord->m_originator = pEvent ? pEvent->GetOriginatorOut() : CDBE_Param();
    pRecord->m_nTraceValue = pEvent ? pEvent->GetEventValue() : 0;
  }
  if (!PostToWindow(m_hWnd, nMessage, WPARAM(first.GetWord()), reinterpret_cast<LPARAM>(pRecord))) delete pRecord;
  ::Sleep(0);
}

namespace {
// The originator of an event container, as the value of a non-waiting post.
LPARAM OriginatorOf(CDBE_Param event) {
  CDBEC_Event *pEvent = dynamic_cast<CDBEC_Event *>(event.GetObject());
  return pEvent ? LPARAM(pEvent->GetOriginatorOut().GetWord()) : 0;
}
}  // namespace

// ------------------------------------------------------------------ the events
void CRouter::DBEE_ImageLoaded(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_IMAGE_LOADED, error, event);
}
void CRouter::DBEE_MemoryLoaded(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_MEMORY_LOADED, error, event);
}
void CRouter::DBEE_MemoryDumped(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_MEMORY_DUMPED, error, event);
}
void CRouter::DBEE_ExecutionStopped(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_EXECUTION_STOPPED, error, event);
}
void CRouter::DBEE_ThreadCreated(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_THREAD_CREATED, error, event);
}
void CRouter::DBEE_ThreadTerminated(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_THREAD_TERMINATED, error, event);
}
void CRouter::DBEE_WatchPointLeftScope(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_WATCHPOINTS_LEFT_SCOPE, error, event);
}
void CRouter::DBEE_TargetReset(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_TARGET_RESET, error, event);
}
void CRouter::DBEE_ProcessorPanicked(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_PROCESSOR_PANICKED, error, event);
}
void CRouter::DBEE_RemoteBreakPointSet(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_REMOTE_BREAKPOINT_SET, error, event);
}
void CRouter::DBEE_RemoteBreakPointDeleted(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_REMOTE_BREAKPOINT_DELETED, error, event);
}
void CRouter::DBEE_ExecutionStarted(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_EXECUTION_STARTED, error, event);
}
void CRouter::DBEE_Panic(CDBE_Param error, CDBE_Param event) {
  PostEventNoWait(WM_ENGINE_PANIC, error, OriginatorOf(event));
}
void CRouter::DBEE_Interrupted(CDBE_Param error, CDBE_Param event) {
  PostEventNoWait(WM_ENGINE_INTERRUPTED, error, OriginatorOf(event));
}
void CRouter::DBEE_TraceBufferChanged(CDBE_Param error, CDBE_Param event) {
  PostEventCopy(WM_ENGINE_TRACE_BUFFER_CHANGED, error, event);
}
void CRouter::DBEE_TracePacketsRead(CDBE_Param error, CDBE_Param event) {
  PostEventAndWait(WM_ENGINE_TRACE_PACKETS_READ, error, event);
}

void CRouter::DBEE_GotTargetConfig(CDBE_Param error, CDBE_Param event) {
  CDBEC_EventList *pList = dynamic_cast<CDBEC_EventList *>(event.GetObject());
  CDBE_Index index(0);
  m_pTargetConfig.store(pList ? pList->GetNextValue(index).GetObject() : nullptr);
  m_pTargetConfigError.store(static_cast<CDBE_Error *>(error));
  m_targetConfigEvent.SetEvent();
}

// ------------------------------------------------------------------ console requests
void CRouter::PostIORequestAndWait(CDBE_Param first, CDBEC_IORequest *pRequest) {
  CEvent release(FALSE, FALSE);
  CRouterIORequest *pIO = new (std::nothrow) CRouterIORequest(pRequest, &release);
  if (!pIO) {
    // Posted as a null request, which the handler finds empty: nothing to wait for.
    PostToWindow(m_hWnd, WM_ENGINE_IO_REQUEST, WPARAM(first.GetWord()), 0);
    return;
  }
  AddReleaseWait(pIO, &release);
  if (IsShuttingDown() ||
      !PostToWindow(m_hWnd, WM_ENGINE_IO_REQUEST, WPARAM(first.GetWord()), reinterpret_cast<LPARAM>(pIO))) {
    delete pIO;
    if (!IsShuttingDown() && (m_hWnd == nullptr || !::IsWindow(m_hWnd))) ReleaseAllWaits();
  } else {
    ::WaitForSingleObject(release.m_hObject, INFINITE);
  }
  RemoveReleaseWait(pIO, &release);
}

void CRouter::DBEE_IORequest(CDBE_Param error, CDBE_Param event) {
  DiscardParams(error, event);
  if (IsShuttingDown()) return;
  CDBEC_IORequest *pRequest = dynamic_cast<CDBEC_IORequest *>(event.GetObject());
  if (!pRequest) return;
  int nKind = pRequest->GetKind();
  CUnit *pUnit = UnitOf(pRequest->GetThread());
  // Output of a thread that is not known to run goes the synchronous way.
  if ((nKind == 2 || nKind == 4) && (!pUnit || !pUnit->IsRunning())) {
    nKind = 6;
    pRequest->SetKind(6);
  }
  auto post_no_wait = [&](CRouterIORequest *pIO) {
    if (!PostToWindow(m_hWnd, WM_ENGINE_IO_REQUEST, WPARAM(error.GetWord()), reinterpret_cast<LPARAM>(pIO)))
      delete pIO;
  };
  switch (nKind) {
    case 2:
    case 4:
    case 8: post_no_wait(new (std::nothrow) CRouterIORequest(pRequest, nullptr)); break;
    case 3:
    case 5:
      m_bWaitingForInput.store(1);
      PostIORequestAndWait(error, pRequest);
      m_bWaitingForInput.store(0);
      break;
    case 7: {
      CString text(pRequest->GetBuffer() ? pRequest->GetBuffer() : "", pRequest->GetLength());
      int nAnswer = ShowMessageBox(nullptr, text, "VYX", UINT(pRequest->GetStyle()));
      pRequest->SetAnswer(static_cast<unsigned long>(nAnswer));
      pRequest->SetIncomplete(false);
      break;
    }
    case 9: {
      CRouterIORequest *pIO = new (std::nothrow) CRouterIORequest(pRequest, nullptr);
      char *pszLine = nullptr;
      if (pIO && PopRequest(pszLine)) {
        // The request reads the line from the copy, which stays with the
        // request until it takes its next line (or the queue is cleared):
        // the engine reads it after this call returns.
        KeepTakenLine(pRequest, pszLine);
        pRequest->SetBuffer(pszLine);
        pRequest->SetLength(static_cast<unsigned short>(std::strlen(pszLine)));
        pRequest->SetAnswer(4);
      } else {
        pRequest->SetAnswer(0);
      }
      pRequest->SetIncomplete(false);
      post_no_wait(pIO);
      break;
    }
    case 10:
    case 11:
      m_bWaitingForInput.store(1);
      post_no_wait(new (std::nothrow) CRouterIORequest(pRequest, nullptr));
      break;
    default:
      // Kind 6, 12 and unknown kinds: handled on the GUI thread while this
      // thread waits (kind 12 runs site-manager and view code, which belongs
      // to the GUI thread).
      PostIORequestAndWait(error, pRequest);
      break;
  }
}

// ------------------------------------------------------------------ input-line queue
BOOL CRouter::PushRequest(const char *pszText) {
  if (!pszText) return FALSE;
  size_t nLength = std::strlen(pszText);
  char *pszCopy = new (std::nothrow) char[nLength + 1];
  if (!pszCopy) return FALSE;
  std::memcpy(pszCopy, pszText, nLength + 1);
  m_inputLines.AddTail(pszCopy);
  return TRUE;
}

int CRouter::PopRequest(char *&pszText) {
  void *p = nullptr;
  if (!m_inputLines.RemoveHead(p)) return 0;
  pszText = static_cast<char *>(p);
  return 1;
}

void CRouter::ClearRequests() {
  m_inputLines.RemoveAll([](void *p) { delete[] static_cast<char *>(p); });
  CSectionLock hold(m_releaseLock);
  POSITION pos = m_takenLines.GetStartPosition();
  while (pos) {
    void *pRequest = nullptr;
    void *pLine = nullptr;
    m_takenLines.GetNextAssoc(pos, pRequest, pLine);
    delete[] static_cast<char *>(pLine);
  }
  m_takenLines.RemoveAll();
}

void CRouter::KeepTakenLine(const void *pRequest, char *pszLine) {
  CSectionLock hold(m_releaseLock);
  void *pBefore = nullptr;
  if (m_takenLines.Lookup(const_cast<void *>(pRequest), pBefore)) delete[] static_cast<char *>(pBefore);
  m_takenLines.SetAt(const_cast<void *>(pRequest), pszLine);
}
