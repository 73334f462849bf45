// IAutomationHost: the application (CTEV3App) as the automation root sees
// it: the site manager, the router, the action point list, the default
// session file path and the main frame (IAutomationFrame), which is looked
// up at each use, since a client may create the root before the frame
// exists.  The application installs itself as the host; a test installs one
// of its own for the test's time.
#ifndef VYX_ENGINE_AUTOMATION_AUTOMATION_HOST_H
#define VYX_ENGINE_AUTOMATION_AUTOMATION_HOST_H

#include "framework.h"
#include "quillet.h"

class CActionPtList;
class CRouter;
class CSiteMan;

// The main frame as the root sees it: its source directories, sessions,
// trace support and connected target, and its message queue.
class IAutomationFrame {
 public:
  virtual ~IAutomationFrame() = default;

  // The source directories: their number; a ";"-separated list inserted at
  // an index (0 the front, the number the end): 1 when done; all removed;
  // the directories passed to the engine environment; the non-empty ones
  // joined with ";".
  virtual int GetSourceDirCount() = 0;
  virtual int InsertSourcePaths(LPCSTR lpszList, int nIndex) = 0;
  virtual void RemoveAllSourcePaths() = 0;
  virtual void ApplySourcePaths() = 0;
  virtual CString GetSourcePaths() = 0;

  // Sessions: the probe of a session file (0 valid, 2 not found, else the
  // read's status); a save into a file (nonzero when written); the file the
  // load message loads.
  virtual int ProbeSessionFile(LPCSTR lpszPath) = 0;
  virtual int SaveSession(LPCSTR lpszPath) = 0;
  virtual void SetPendingSessionFile(LPCSTR lpszPath) = 0;
  // Posts a message (no parameters) to the frame's window: whether it was
  // posted.
  virtual BOOL PostFrameMessage(UINT message) = 0;

  // Trace support: its state for the connected target (0 none); the
  // capture rules loaded from a file and tracing switched (the trace
  // library's answers).
  virtual int GetTraceState() = 0;
  virtual int LoadCaptureRules(LPCSTR lpszFile) = 0;
  virtual int EnableTracing(BOOL bOn) = 0;

  // The engine target of the frame's target object, or null.
  virtual CDBE_Target *GetConnectedEngineTarget() = 0;
};

class IAutomationHost {
 public:
  virtual ~IAutomationHost() = default;
  // Each null when there is none (before it is made, after it went).
  virtual CSiteMan *GetSiteMan() = 0;
  virtual CRouter *GetRouter() = 0;
  virtual CActionPtList *GetActionPtList() = 0;
  virtual IAutomationFrame *GetMainFrame() = 0;
  // The default session file's path.
  virtual CString GetDefaultSessionPath() = 0;
};

// The installed host (null: none, and the root's members give their empty
// results).
void SetAutomationHost(IAutomationHost *host);
IAutomationHost *GetAutomationHost();

#endif
