// The main frame as far as the engine router and the site manager use it:
// the settings the router reads, the status message and the window the
// router posts its frame messages to (0x2B24 fatal error handled, 0x2B6B
// request complete); the status bar names, recent lists, image sessions,
// view commands and view settings the site manager uses, the running
// broadcast around its code-32 notifications (0x2B6E and 0x2B6F), and the
// docking frame's operations (bar sizes and open states, showing bars).
#ifndef VYX_SHELL_FRAME_MAIN_FRAME_H
#define VYX_SHELL_FRAME_MAIN_FRAME_H

#include "docking.h"
#include "framework.h"
#include "quillet.h"

class CImage;
class CUnit;

// Private messages of the main frame sent by the site manager.
enum : UINT {
  WM_MAINFRAME_BROADCAST_BEGIN = 0x2B6E,  // a running broadcast begins (SendMessage)
  WM_MAINFRAME_BROADCAST_END = 0x2B6F,    // and ends
};

class CMainFrame : public CTEVMDIFrameWndSizeDock {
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

  // Used by the site manager.
  // The status bar's image and unit names.
  void SetStatusImageName(LPCSTR lpszName);
  void SetStatusUnitName(LPCSTR lpszName);
  // The recent image and symbol file lists.
  void AddToRecentImages(LPCSTR lpszPath);
  void AddToRecentSymbols(LPCSTR lpszPath);
  // Saves the image's session data (action points and views) before the
  // image is unloaded to be loaded again.
  void SaveImageSession(CImage *pImage);
  // The processor-view command of a kind 1-11 (restoring docked views).
  void OpenProcessorView(int nKind);
  // The mode of a newly opened source document: 0 source, 1 interleaved.
  int GetInterleaveSetting() const;
  // The two view-settings words sent to the views when they are restored
  // (index 0 and 1).
  long GetViewSettingsWord(int nIndex) const;
  // The Search Memory dialog for a unit, a range and a text.
  void ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText);

  // The running broadcast: nesting count plus one (0x2B6E), minus one
  // (0x2B6F); both answer 1.
  afx_msg LRESULT OnBroadcastBegin(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBroadcastEnd(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};

#endif
