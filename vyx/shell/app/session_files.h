// CFrameSessions: the main frame's session files, made for each frame by
// the application: probing a session file, loading one (every settings
// group read back and the stored target, images, views and action points
// restored), saving one, the start-up's choice of the session, the session
// requests of other programs and the import of user format descriptions.
#ifndef VYX_SHELL_APP_SESSION_FILES_H
#define VYX_SHELL_APP_SESSION_FILES_H

#include "frame_sessions.h"

class CMainFrame;

class CFrameSessions : public IFrameSessions {
 public:
  explicit CFrameSessions(CMainFrame &frame) : m_frame(frame) {}
  CFrameSessions(const CFrameSessions &) = delete;
  CFrameSessions &operator=(const CFrameSessions &) = delete;

  int ProbeSessionFile(LPCSTR lpszPath) override;
  int LoadSession(LPCSTR lpszPath, int bAddToRecent) override;
  int SaveSession(LPCSTR lpszPath) override;
  void ProcessStartupOptions(CAppCommandLineInfo &info) override;
  void SetPendingSessionFile(LPCSTR lpszPath) override;
  CString GetPendingSessionFile() const override { return m_strPendingSession; }
  LRESULT LoadPendingSession() override;
  BOOL AnswerCopyData(ULONG_PTR nType, const CString &strPath, BOOL bHasPath) override;
  BOOL IsSessionRequestBlocked() const override;
  void ImportFormats(LPCSTR lpszPath) override;

 private:
  // Fills the instance key from a session file after the subtree was
  // deleted; the registry's code.
  LONG FillInstanceKey(LPCSTR lpszPath);

  CMainFrame &m_frame;
  CString m_strPendingSession;     // the path of WM_MAINFRAME_LOAD_SESSION
  int m_nSessionBusy = 0;          // a session load or save runs
  int m_bSessionLoadDeferred = 0;  // WM_MAINFRAME_LOAD_SESSION waits for it to end
};

#endif
