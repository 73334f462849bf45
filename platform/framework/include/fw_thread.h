// Threads and synchronisation objects over the system's own.
#ifndef FW_THREAD_H
#define FW_THREAD_H

#include "fw_cmdtarget.h"

class FW_API CSyncObject : public CObject {
  DECLARE_DYNAMIC(CSyncObject)
 public:
  ~CSyncObject() override;
  operator HANDLE() const { return m_hObject; }
  // Waits until the object is signalled; FALSE on time-out or failure.
  virtual BOOL Lock(DWORD dwTimeout = INFINITE);
  virtual BOOL Unlock() = 0;

  HANDLE m_hObject;

 protected:
  CSyncObject();
};

// An event: auto-reset (one waiter released per set) or manual-reset.
class FW_API CEvent : public CSyncObject {
  DECLARE_DYNAMIC(CEvent)
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  BOOL SetEvent();
  BOOL ResetEvent();
  BOOL PulseEvent();
  BOOL Unlock() override { return TRUE; }
};

class FW_API CMutex : public CSyncObject {
  DECLARE_DYNAMIC(CMutex)
 public:
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  // Whether the system had the named mutex already when this one was made.
  BOOL AlreadyExisted() const { return m_bAlreadyExisted; }
  BOOL Unlock() override;

 private:
  BOOL m_bAlreadyExisted;
};

class FW_API CCriticalSection : public CSyncObject {
  DECLARE_DYNAMIC(CCriticalSection)
 public:
  CCriticalSection();
  ~CCriticalSection() override;
  operator CRITICAL_SECTION *() { return &m_sect; }
  BOOL Lock();
  BOOL Lock(DWORD dwTimeout) override;  // waits without time-out in any case
  BOOL Unlock() override;

  CRITICAL_SECTION m_sect;
};

// Holds a critical section for as long as it lives; waits without time-out.
class FW_API CSectionLock {
 public:
  explicit CSectionLock(CCriticalSection &section) : m_section(section) { m_section.Lock(); }
  ~CSectionLock() { m_section.Unlock(); }
  CSectionLock(const CSectionLock &) = delete;
  CSectionLock &operator=(const CSectionLock &) = delete;

 private:
  CCriticalSection &m_section;
};

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWnd;

// A thread of the program.  A worker thread runs one function; the
// application's thread (CWinApp) runs the message loop.
class FW_API CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  ~CWinThread() override;

  // Starts the thread (suspended with CREATE_SUSPENDED); FALSE when the
  // system refused.
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  DWORD ResumeThread();
  DWORD SuspendThread();
  int GetThreadPriority();
  BOOL SetThreadPriority(int nPriority);
  operator HANDLE() const { return m_hThread; }

  // The message loop of a thread with windows.
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG *pMsg);
  virtual BOOL PumpMessage();
  // Idle-time work, called with a growing count while no message waits; TRUE
  // asks for more idle calls.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG *pMsg);
  virtual CWnd *GetMainWnd();
  virtual void Delete();

  CWnd *m_pMainWnd;
  CWnd *m_pActiveWnd;
  BOOL m_bAutoDelete;  // the object is deleted when its thread ends
  HANDLE m_hThread;
  DWORD m_nThreadID;
  MSG m_msgCur;

  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;

 private:
  static unsigned __stdcall ThreadEntry(void *pThis);
  POINT m_ptCursorLast;
  UINT m_nMsgLast;
};

// Starts a worker thread running pfnThreadProc(pParam).  The thread object
// deletes itself when the thread ends (unless m_bAutoDelete is cleared while it
// is suspended); null when the thread could not be made.
FW_API CWinThread *AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling framework thread with this exit code.
[[noreturn]] FW_API void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The framework thread object of the calling thread (the application's own
// thread gives the application object).
FW_API CWinThread *AfxGetThread();

#endif
