// What the main frame asks of its settings groups and of its sessions: two
// objects the application makes for each frame (IFrameHost), built above
// the frame because they reach the views, the dialogs and the recent lists.
// The frame owns them and forwards the members callers name on the frame.
#ifndef VYX_SHELL_FRAME_FRAME_SESSIONS_H
#define VYX_SHELL_FRAME_FRAME_SESSIONS_H

#include "framework.h"
#include "quillet.h"
#include "router_frame.h"

class CAppCommandLineInfo;
class CImage;
class ITextView;

// The settings groups of the instance subtree: each reader applies what it
// reads, each writer collects the current state.
class IFrameSettingsGroups {
 public:
  virtual ~IFrameSettingsGroups() = default;
  virtual void ReadWindowPlacement() = 0;
  virtual void WriteWindowPlacement() = 0;
  virtual void ReadInterfaceSettings() = 0;
  virtual void WriteInterfaceSettings() = 0;
  // The stored environment connected (ApplyTargetEnvironment's answer), the
  // processors' thread values and "$top_of_memory" set; 0 without one.
  virtual int ReadDebugEnvironment() = 0;
  virtual void WriteDebugEnvironment() = 0;
  // The stored images loaded; the last load's answer, 1 without images.
  virtual int ReadImages() = 0;
  virtual void WriteImages() = 0;
  // The stored views restored (only those of the image when one is given).
  virtual void ReadViews(CImage *pImage) = 0;
  virtual void RestoreView(LPCSTR lpszUnitName, LPCSTR lpszImageName, LPCSTR lpszFileName, int bMixed,
                           int bShowMargin, int bShowLineNumbers, const WINDOWPLACEMENT *pPlacement) = 0;
  virtual void WriteViews() = 0;
  virtual void WriteView(LPCSTR lpszUnitName, ITextView *pView, int nView) = 0;
  virtual void LoadToolbarState() = 0;
  virtual void SaveToolbarState() = 0;
  virtual void RestoreActionPoints(int bReloadImages) = 0;
  virtual void SaveActionPoints() = 0;
  // The Watch views' watches in the session, and those of an image's units
  // added again when the image is loaded.
  virtual void SaveWatches() = 0;
  virtual void RestoreWatches(CImage *pImage) = 0;
  // An image's action points and views saved before it goes, and restored
  // after its load.
  virtual void SaveImageSession(CImage *pImage) = 0;
  virtual void RestoreImageSession(CImage *pImage, int nWord) = 0;
};

// Session files: probing, loading and saving one, the start-up's choice,
// the requests of other programs and the import of user formats.
class IFrameSessions {
 public:
  virtual ~IFrameSessions() = default;
  // 0 for a valid session file, 2 when it cannot be opened, else the
  // read's status (1017: a corrupt registry form).
  virtual int ProbeSessionFile(LPCSTR lpszPath) = 0;
  // 1 when the session was loaded.
  virtual int LoadSession(LPCSTR lpszPath, int bAddToRecent) = 0;
  // Writes the session to a file; 1 when the file was written, else 0.
  virtual int SaveSession(LPCSTR lpszPath) = 0;
  // The start-up's session choice and first target connection.
  virtual void ProcessStartupOptions(CAppCommandLineInfo &info) = 0;
  // The path WM_MAINFRAME_LOAD_SESSION loads.
  virtual void SetPendingSessionFile(LPCSTR lpszPath) = 0;
  virtual CString GetPendingSessionFile() const = 0;
  // WM_MAINFRAME_LOAD_SESSION: the pending path loaded, or kept until a
  // running load, save or nested loop has ended.
  virtual LRESULT LoadPendingSession() = 0;
  // The request of another program (WM_COPYDATA) of a type and its path.
  virtual BOOL AnswerCopyData(ULONG_PTR nType, const CString &strPath, BOOL bHasPath) = 0;
  // A session load or save runs, or one of the router's nested message
  // loops: requests of other programs wait or are refused.
  virtual BOOL IsSessionRequestBlocked() const = 0;
  // The user formats of a file imported into the display-format control.
  virtual void ImportFormats(LPCSTR lpszPath) = 0;
};

#endif
