// The main frame as far as the engine router uses it: the settings the router
// reads, the status message and the window the router posts its frame
// messages to (0x2B24 fatal error handled, 0x2B6B request complete).
#ifndef VYX_SHELL_FRAME_MAIN_FRAME_H
#define VYX_SHELL_FRAME_MAIN_FRAME_H

#include "framework.h"
#include "quillet.h"

class CImage;

class CMainFrame : public CWnd {
 public:
  // Settings of "Interface\General" and "Interface\Formatting".
  int GetReportAllWarnings() const;  // "Report All Warnings", 0 by default
  int GetReportExceptions() const;   // "Report Exceptions", 1 by default
  int GetArrayThreshold() const;     // "ArrayThreshold", 16 by default

  // Shows a text as the status message (status pane 3); GUI thread.
  void SetStatusMessage(const char *text);

  // Used by the engine router's operations and event handlers.
  // The progress display of a long request (a string id), and its end.
  void BeginProgress(UINT nTextId);
  void EndProgress();
  // After a target connection: keeps "Running Image" shown for a processor
  // found running.
  void CheckRunningProcessors(int nFlags);
  // Set when a processor of the connected target has a capability of the
  // command availability table.
  BOOL GetCapabilityFlag() const;
  void SetCapabilityFlag(BOOL bOn);
  // Set by connection warning 2625 (Stop is refused while it is set).
  void SetConnectWarning(BOOL bOn);
  // Tracing: enabled flag, switching, started and stopped around execution.
  BOOL IsTracingEnabled() const;
  void EnableTracing(BOOL bOn);
  void StartTracing();
  void StopTracing();
  // Pending trace macrocell reprogrammings, done after an image load.
  int GetReprogramCount() const;
  void ReprogramPrizm();
  // The 250 ms run polling of an interrupted thread.
  void StartRunPolling(CDBE_Thread *pThread);
  // The image's session data (action points and views) after its load.
  void RestoreImageSession(CImage *pImage, int nWord);
  // The source directory list and its hand-over to the engine.
  CStringArray &GetSourceDirectories();
  void ApplySourcePaths();
  // The engine target of the connected target, or null.
  CDBE_Target *GetConnectedEngineTarget() const;
};

#endif
