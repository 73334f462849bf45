// What the router asks of the main frame (CMainFrame), the parent of its
// window, one small interface a concern: the settings it reads, the status
// message and progress display, the target connection's checks and flags,
// tracing around execution, and an image's session data and the source
// directories.  The frame answers each through its own object (or itself)
// and hands them out through IRouterFrame, which also carries the frame's
// private messages; the router asks each only what it needs.
#ifndef VYX_ENGINE_ROUTER_ROUTER_FRAME_H
#define VYX_ENGINE_ROUTER_ROUTER_FRAME_H

#include "framework.h"
#include "quillet.h"

class CImage;

// Settings of "Interface\General" and "Interface\Formatting".
class IRouterSettings {
 public:
  virtual ~IRouterSettings() = default;
  virtual int GetReportAllWarnings() const = 0;  // "Report All Warnings", 0 by default
  virtual int GetReportExceptions() const = 0;   // "Report Exceptions", 1 by default
  virtual int GetArrayThreshold() const = 0;     // "ArrayThreshold", 16 by default
};

// The status message and the progress display of a long request (the busy
// indicator).
class IRouterProgress {
 public:
  virtual ~IRouterProgress() = default;
  // Shows a text as the status message (status pane 3); any thread.
  virtual void SetStatusMessage(const char *text) = 0;
  // The progress display of a long request (a string id), and its end.
  virtual void BeginProgress(UINT nTextId) = 0;
  virtual void EndProgress() = 0;
  // After a target connection: keeps "Running Image" shown for a processor
  // found running.
  virtual void CheckRunningProcessors(int nFlags) = 0;
};

// The target connection as the frame keeps it.
class IRouterConnection {
 public:
  virtual ~IRouterConnection() = default;
  // Set when a processor of the connected target has a capability of the
  // command availability table.
  virtual BOOL GetCapabilityFlag() const = 0;
  virtual void SetCapabilityFlag(BOOL bOn) = 0;
  // Set by connection warning 2625 (Stop is refused while it is set).
  virtual void SetConnectWarning(BOOL bOn) = 0;
  // The engine target of the connected target, or null.
  virtual CDBE_Target *GetConnectedEngineTarget() const = 0;
  // The 250 ms run polling of an interrupted thread.
  virtual void StartRunPolling(CDBE_Thread *pThread) = 0;
};

// Tracing around execution and the trace macrocell's reprogramming.
class IRouterTracing {
 public:
  virtual ~IRouterTracing() = default;
  // The tracing flag, its switch (the trace library's answer), and tracing
  // started and stopped around execution (1 when the library is loaded).
  virtual BOOL IsTracingEnabled() const = 0;
  virtual int EnableTracing(BOOL bOn) = 0;
  virtual int StartTracing() = 0;
  virtual int StopTracing() = 0;
  // Pending trace macrocell reprogrammings, done after an image load.
  virtual int GetReprogramCount() const = 0;
  virtual void ReprogramPrizm() = 0;
};

// An image's session data and the session's source directories.
class IRouterSessions {
 public:
  virtual ~IRouterSessions() = default;
  // The image's session data (action points and views) after its load.
  virtual void RestoreImageSession(CImage *pImage, int nWord) = 0;
  // The image's session data kept before the image is unloaded to be
  // loaded again, so that it comes back with the new load.
  virtual void SaveImageSession(CImage *pImage) = 0;
  // The source directory list and its hand-over to the engine.
  virtual CStringArray &GetSourceDirectories() = 0;
  virtual void ApplySourcePaths() = 0;
};

// The router's parent window: its private messages and the objects above.
class IRouterFrame {
 public:
  virtual ~IRouterFrame() = default;
  virtual IRouterSettings *GetRouterSettings() = 0;
  virtual IRouterProgress *GetRouterProgress() = 0;
  virtual IRouterConnection *GetRouterConnection() = 0;
  virtual IRouterTracing *GetRouterTracing() = 0;
  virtual IRouterSessions *GetRouterSessions() = 0;
  // Posts or sends the frame a message (window_messages.h, or a command)
  // when its window exists.
  virtual void PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

#endif
