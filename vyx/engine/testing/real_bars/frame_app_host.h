// The application as the main frame's window tests and the real view bars
// of the engine tests give it to the frame and the bars.
#ifndef VYX_ENGINE_TESTING_FRAME_APP_HOST_H
#define VYX_ENGINE_TESTING_FRAME_APP_HOST_H

#include "frame_host.h"
#include "instance_settings.h"
#include "router.h"
#include "session_files.h"
#include "settings_groups.h"

// The application as the frame's window tests see it: the site manager and
// action point list a test gives it (none by default), a router of its own
// (no engine), settings of its own, nothing else.
class FrameAppHost : public IFrameHost {
 public:
  CDumpLog *GetDumpLog() override { return nullptr; }
  CRouter *GetRouter() override { return &router; }
  CSiteMan *GetSiteMan() override { return site; }
  IActionPointList *GetActionPtList() override { return points; }
  ICommandAvailability *GetCommandState() override { return nullptr; }
  void DeleteDumpLog() override {}
  void DeleteSiteMan() override {}
  void DeleteCommandState() override {}
  void DeleteActionPtList() override {}
  void DeleteRouter() override {}
  CInstanceSettings &GetSettings() override { return settings; }
  int GetConnectMode() const override { return 0; }
  void SetConnectMode(int) override {}
  void ShowSplashScreen(CWnd *, BOOL) override {}
  void HideSplash() override {}
  CCmdTarget *GetActiveObject() const override { return nullptr; }
  void SetActiveObject(CCmdTarget *) override {}
  CCmdTarget *NewAutomationRoot() override { return nullptr; }
  HMODULE GetTraceLibrary() const override { return nullptr; }
  DWORD GetGuiThreadId() const override { return ::GetCurrentThreadId(); }
  void FrameDestroyed(CMainFrame *) override {}
  // The frame's settings groups and sessions are the application's.
  IFrameSettingsGroups *NewSettingsGroups(CMainFrame &frame) override { return new CFrameSettingsGroups(frame); }
  IFrameSessions *NewSessions(CMainFrame &frame) override { return new CFrameSessions(frame); }

  CSiteMan *site = nullptr;
  IActionPointList *points = nullptr;
  CRouter router;
  CInstanceSettings settings;
};

#endif
