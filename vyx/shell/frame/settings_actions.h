// What the recent lists and the configuration pages ask of the main frame
// that the frame's commands and the sessions provide: the broadcast of the
// view fonts and of the tab size to the open views, the display formats
// handed to the engine, and the loading of a session file.  The program
// uses the frame's own members; tests put a recording form in place.
#ifndef VYX_SHELL_APP_SETTINGS_ACTIONS_H
#define VYX_SHELL_APP_SETTINGS_ACTIONS_H

#include "framework.h"

class CMainFrame;

class ISettingsActions {
 public:
  virtual ~ISettingsActions() = default;
  virtual void BroadcastViewFonts(CMainFrame *pFrame) = 0;
  virtual void BroadcastTabSize(CMainFrame *pFrame) = 0;
  virtual void ApplyDisplayFormats(CMainFrame *pFrame) = 0;
  // 1 when the session was loaded.
  virtual int LoadSession(CMainFrame *pFrame, LPCSTR lpszPath, int bAddToRecent) = 0;
};

// The actions in use (the frame's own when none was set); null restores them.
ISettingsActions &GetSettingsActions();
void SetSettingsActions(ISettingsActions *pActions);

#endif
