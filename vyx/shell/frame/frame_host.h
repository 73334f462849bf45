// IFrameHost: the application object (CTEV3App) as the main frame sees it:
// the engine-side objects the application owns (the router, the site
// manager, the command availability object and the action point list) and
// their deletion when the frame closes, the per-instance settings with the
// session paths, the connect mode of the command line, the splash window,
// the automation root of the Command Line Interface view, the trace support
// library, the thread that runs the windows, and the dialogs above the frame
// that it opens (Search Source, Search Memory, Flash Download, Set Source
// Path, the Configure Interface sheet, the session and format file dialogs).
#ifndef VYX_SHELL_FRAME_FRAME_HOST_H
#define VYX_SHELL_FRAME_FRAME_HOST_H

#include "framework.h"

class CDumpLog;
class CInstanceSettings;
class CMainFrame;
class CRouter;
class CSiteMan;
class IActionPointList;
class ICommandAvailability;
class IFrameSessions;
class IFrameSettingsGroups;
class CUnit;

// The Search Memory dialog as the frame holds it (the dialog lives above
// the frame): set up with a unit (or none for the current one), a start, an
// end (none: the end field left empty) and a pattern text.
class ISearchMemoryDlg {
 public:
  virtual ~ISearchMemoryDlg() = default;
  virtual void Setup(CUnit *pUnit, unsigned long nStart, unsigned long nEnd, LPCSTR lpszText, BOOL bHasEnd) = 0;
};

class IFrameHost {
 public:
  virtual ~IFrameHost() = default;

  // Each null when there is none (before it is made, after it went).
  virtual CDumpLog *GetDumpLog() = 0;
  virtual CRouter *GetRouter() = 0;
  virtual CSiteMan *GetSiteMan() = 0;
  virtual IActionPointList *GetActionPtList() = 0;
  virtual ICommandAvailability *GetCommandState() = 0;

  // Closing the frame deletes the application's objects, in this order:
  // the dump log; the site manager with its sites and target objects; the
  // command state; every action point and the list; and, last, the router
  // (its window, the engine control and the display-format controls go
  // with it).  Each clears the application's pointer.
  virtual void DeleteDumpLog() = 0;
  virtual void DeleteSiteMan() = 0;
  virtual void DeleteCommandState() = 0;
  virtual void DeleteActionPtList() = 0;
  virtual void DeleteRouter() = 0;

  // The per-instance settings: instance name and key, session paths and
  // files.
  virtual CInstanceSettings &GetSettings() = 0;

  // The connect mode the command line asked for (0 none, 1 halt, 2 nohalt,
  // 3 attach); consumed by the first target connection.
  virtual int GetConnectMode() const = 0;
  virtual void SetConnectMode(int nMode) = 0;

  // The splash window over the frame (dismissed on the first input when
  // bDismiss is set), and its hiding.
  virtual void ShowSplashScreen(CWnd *pParent, BOOL bDismiss) = 0;
  virtual void HideSplash() = 0;

  // The automation root held for the Command Line Interface view, and a new
  // one (owned by the caller until it is handed to SetActiveObject).
  virtual CCmdTarget *GetActiveObject() const = 0;
  virtual void SetActiveObject(CCmdTarget *pObject) = 0;
  virtual CCmdTarget *NewAutomationRoot() = 0;

  // The trace support library, or null when it is not loaded.
  virtual HMODULE GetTraceLibrary() const = 0;

  // The thread that runs every window of the program.
  virtual DWORD GetGuiThreadId() const = 0;

  // The frame is being deleted: the host forgets every pointer to it.
  virtual void FrameDestroyed(CMainFrame *pFrame) = 0;

  // Whether the program's start-up is still running (its waits for the
  // target take the window's messages, a close among them); a closing
  // frame waits for its end.
  virtual BOOL IsStarting() const { return FALSE; }

  // ---- search_source_setup.h, main_frame_search.cpp
  // The Search Source dialog (a dialog of template IDD_SEARCH_SOURCE that
  // implements ISearchSourceSetup), made once for the frame, which owns
  // it; null: the frame has none.
  virtual CDialog *NewSearchSourceDlg() { return nullptr; }

  // The dialogs above the frame, made by the application: the modeless
  // Search Memory dialog of the frame (the frame creates its window, hides
  // and deletes it; a dialog that is also an ISearchMemoryDlg), and a modal
  // run of Flash Download and one of Set Source Path over the frame's
  // source directories.  A host without them answers none and IDCANCEL.
  virtual CDialog *NewSearchMemoryDlg(CMainFrame *) { return nullptr; }
  virtual INT_PTR RunFlashDownloadDlg(CWnd *) { return IDCANCEL; }
  virtual INT_PTR RunSetSourcePathDlg(CMainFrame *) { return IDCANCEL; }

  // Runs the modal sheet "Configure Interface" over the frame's settings;
  // the sheet's answer, or -1 when the host has no sheet.
  virtual INT_PTR ShowConfigureInterface(CMainFrame *) { return -1; }

  // ---- main_frame_commands.cpp: Load Session, Save Session, Import Formats
  // The file dialogs of the frame's session and format commands, run
  // modally over the frame by the application: IDOK with the chosen path in
  // rPath, else the dialog's answer (IDCANCEL from a host without them).
  enum FileDialogKind { kLoadSessionFile, kSaveSessionFile, kImportFormatsFile };
  virtual INT_PTR RunFileDialog(FileDialogKind, CWnd *, CString &) { return IDCANCEL; }

  // The frame's settings groups and sessions (frame_sessions.h), made by the
  // application for a frame under construction (they keep it and use it
  // later); the frame owns and deletes them.
  virtual IFrameSettingsGroups *NewSettingsGroups(CMainFrame &frame) = 0;
  virtual IFrameSessions *NewSessions(CMainFrame &frame) = 0;
};

#endif
