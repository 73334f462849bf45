// Synchronisation objects and framework threads.
#include <process.h>

#include "fw_internal.h"

// ---------------------------------------------------------------- sync objects

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
CSyncObject::CSyncObject() : m_hObject(nullptr) {}
// Owns the handle for the derived classes. It stays null in a CCriticalSection, or when the
// constructor of a derived class throws.
CSyncObject::~CSyncObject() {
  if (m_hObject) CloseHandle(m_hObject);
}
// A timeout and a failed wait both return FALSE.
BOOL CSyncObject::Lock(DWORD dwTimeout) { return WaitForSingleObject(m_hObject, dwTimeout) == WAIT_OBJECT_0; }

IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) {
  // Despite its name, bInitiallyOwn is the initial state: TRUE creates the event already
  // signalled.
  m_hObject = CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
  if (m_hObject == nullptr) AfxThrowResourceException();
}
BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }

IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
CMutex::CMutex(BOOL bInitiallyOwn, LPCSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) {
  m_hObject = CreateMutexA(lpsaAttribute, bInitiallyOwn, lpszName);
  // The error code must be read before another API call can change it. For an existing name
  // CreateMutexA still succeeds and returns a handle to the existing mutex, so this is not a
  // failure.
  m_bAlreadyExisted = GetLastError() == ERROR_ALREADY_EXISTS;
  if (m_hObject == nullptr) AfxThrowResourceException();
}
BOOL CMutex::Unlock() { return ReleaseMutex(m_hObject); }

IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)
CCriticalSection::CCriticalSection() { InitializeCriticalSection(&m_sect); }
CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }
// The owning thread may enter again without blocking, but needs one Unlock for each Lock.
BOOL CCriticalSection::Lock() {
  EnterCriticalSection(&m_sect);
  return TRUE;
}
// A critical section has no timed wait, so the timeout is ignored and the call blocks until the
// section is free.
BOOL CCriticalSection::Lock(DWORD) { return Lock(); }
BOOL CCriticalSection::Unlock() {
  LeaveCriticalSection(&m_sect);
  return TRUE;
}

// ---------------------------------------------------------------- threads

namespace {
// The framework thread object of each thread.
thread_local CWinThread *current_thread = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : m_pMainWnd(nullptr),
      m_pActiveWnd(nullptr),
      m_bAutoDelete(TRUE),
      m_hThread(nullptr),
      m_nThreadID(0),
      m_msgCur(),
      m_pfnThreadProc(nullptr),
      m_pThreadParams(nullptr),
      m_ptCursorLast{-1, -1},
      m_nMsgLast(0) {}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) : CWinThread() {
  m_pfnThreadProc = pfnThreadProc;
  m_pThreadParams = pParam;
}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
  // Keeps AfxGetThread from returning a deleted object when it is destroyed on its own thread.
  if (current_thread == this) current_thread = nullptr;
}

// Runs on the new thread. A given thread procedure replaces the whole InitInstance and Run
// sequence; otherwise ExitInstance supplies the exit code when InitInstance refuses.
unsigned __stdcall CWinThread::ThreadEntry(void *pThis) {
  CWinThread *pThread = static_cast<CWinThread *>(pThis);
  current_thread = pThread;
  UINT nResult;
  if (pThread->m_pfnThreadProc) {
    nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
  } else if (pThread->InitInstance()) {
    nResult = UINT(pThread->Run());
  } else {
    nResult = UINT(pThread->ExitInstance());
  }
  current_thread = nullptr;
  // The object may be gone after this, so the exit code was kept in a local variable.
  if (pThread->m_bAutoDelete) pThread->Delete();
  return nResult;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  unsigned id = 0;
  // Started suspended, so that the handle and id are recorded before it runs.
  uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                               dwCreateFlags | CREATE_SUSPENDED, &id);
  if (h == 0) return FALSE;
  m_hThread = reinterpret_cast<HANDLE>(h);
  m_nThreadID = id;
  // An auto-deleting object can be destroyed as soon as the thread runs, so no member is used
  // after this.
  if ((dwCreateFlags & CREATE_SUSPENDED) == 0) ::ResumeThread(m_hThread);
  return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
// Does nothing when m_bAutoDelete is FALSE; the owner then deletes the object.
void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread *AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  CWinThread *pThread = new CWinThread(pfnThreadProc, pParam);
  // The thread is held back even if the caller wants it running, so that the priority is set
  // before its first instruction.
  if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    pThread->Delete();
    return nullptr;
  }
  pThread->SetThreadPriority(nPriority);
  if ((dwCreateFlags & CREATE_SUSPENDED) == 0) pThread->ResumeThread();
  // A caller that needs the object beyond the end of the thread should pass CREATE_SUSPENDED,
  // clear m_bAutoDelete and then resume it.
  return pThread;
}

void AfxEndThread(UINT nExitCode, BOOL bDelete) {
  CWinThread *pThread = current_thread;
  current_thread = nullptr;
  if (pThread && bDelete) pThread->Delete();
  // Ends the calling thread without returning, and destructors of objects on its stack do not run.
  _endthreadex(nExitCode);
  for (;;) {
  }
}

// Threads without a framework object of their own get the application's thread object.
CWinThread *AfxGetThread() { return current_thread ? current_thread : fw::app_thread; }
