// CTEV3App: the program's one application object, constructed before the
// program's entry point.  It owns the engine-side objects (the dump log,
// the site manager, the router, the command state and the action point
// list, made in that order by its constructor), runs the whole start-up
// (InitInstance: single instance, command line, library update, profile,
// custom library and splash window, OLE and the controls, the document
// template, the main frame, the engine connection, the first target
// connection and the command line's image or script), filters every message
// for the splash window and the help key, maps help requests, and undoes at
// exit what outlives the main frame.
//
// It is the application as each neighbour sees it: the host of the target
// objects, of the site manager, of the router and of the main frame, and,
// through a small adapter, of the action points; its
// per-instance settings and session files are its CInstanceSettings part.
#ifndef VYX_SHELL_APP_TEV3_APP_H
#define VYX_SHELL_APP_TEV3_APP_H

#include "action_point_host.h"
#include "action_pt_list.h"
#include "app_automation_host.h"
#include "app_text_view_host.h"
#include "frame_host.h"
#include "framework.h"
#include "instance_settings.h"
#include "object_host.h"
#include "router.h"
#include "router_host.h"
#include "shell_site_dialogs.h"
#include "site_host.h"
#include "site_man.h"
#include "statistics.h"

class CAppCommandLineInfo;
class CCommandState;
class CDumpLog;
class CMainFrame;
class CTEV3App;

// The application as the action points see it: the same objects the
// application hands its other neighbours, in the forms the action points
// ask for (the settings by pointer, the router by its engine calls), with
// the debug target and the views' tab size from the main frame.
class CAppActionPointHost : public IActionPointHost {
 public:
  explicit CAppActionPointHost(CTEV3App &app) : m_app(app) {}
  CSiteMan *GetSiteMan() override;
  IEngineRequests *GetRouter() override;
  ICommandAvailability *GetCommandState() override;
  CActionPtList *GetActionPtList() override;
  CInstanceSettings *GetSettings() override;
  // Null while no target is connected.
  CDBE_Target *GetDebugTarget() override;
  // The main frame's tab size; the frame's initial one without a frame.
  int GetTabSize() override;

 private:
  CMainFrame *Frame() const;

  CTEV3App &m_app;
};

class CTEV3App : public CWinApp,
                 public CInstanceSettings,
                 public ITargetObjectHost,
                 public ISiteManHost,
                 public IRouterHost,
                 public IFrameHost {
 public:
  enum { kIcons = 10 };
  // The icon resources in the order the application keeps them.
  static const UINT kIconIds[kIcons];

  CTEV3App();
  ~CTEV3App() override;

  // ------------------------------------------------ start and end
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
  // Every box of the program: the splash window goes first, so that the box
  // is not its window (which its timer would end with it).
  int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

  void SetAppRegistryKey();
  void CheckDllUpdates();
  static BOOL EnsureChannelViewersKey();
  // Deletes the settings trees of the program and of the engine and the
  // default session file; the instance keys of copies that still run are
  // spared.  Always TRUE.
  BOOL ClearRegistry();
  static BOOL RegisterControlContainerClass();
  int LoadTraceHostDll();
  BOOL CreateMainFrame();
  void LoadIcons();
  void OpenCommandLineTarget(CAppCommandLineInfo &info);
  void ConfigureSplash(int bSplashWanted);
  // The connect mode the command line gives: -halt 1, else -nohalt 2, else
  // -attach 3, else 0.
  static int ConnectModeOf(const CAppCommandLineInfo &info);

  afx_msg void OnAppAbout();

  // ------------------------------------------------ the members read by tests and tools
  CMainFrame *GetMainFrameWindow() const { return m_pMainFrame; }
  CCommandState *GetCommandStateObject() const { return m_pCommandState; }
  HMODULE GetCustomLibrary() const { return m_hCustomDll; }
  HANDLE GetMutex() const { return m_hMutex; }
  BOOL IsFirstInstance() const { return m_bFirstInstance; }
  HICON GetIcon(int nIndex) const { return m_hIcons[nIndex]; }
  const OSVERSIONINFOA &GetPlatformVersion() const { return m_version; }

  // ------------------------------------------------ the hosts (each null when there is none)
  CRouter *GetRouter() override { return m_pRouter; }
  CSiteMan *GetSiteMan() override { return m_pSiteMan; }
  ICommandAvailability *GetCommandState() override;
  CActionPtList *GetActionPtList() override { return m_pActionPtList; }
  CDumpLog *GetDumpLog() override { return m_pDumpLog; }
  CString GetInstanceName() const override { return CInstanceSettings::GetInstanceName(); }
  CCmdTarget *GetActiveObject() const override { return CInstanceSettings::GetActiveObject(); }
  void SetActiveObject(CCmdTarget *pObject) override { CInstanceSettings::SetActiveObject(pObject); }
  CCmdTarget *NewAutomationRoot() override;
  IStatisticTable *NewStatisticTable() override { return new CStatisticStore(this); }
  ISiteFrame *GetMainFrame() override;
  IViewHost *GetViewHost() override;
  ISiteDialogs *GetDialogs() override { return &m_dialogs; }
  void HideSplash() override;
  INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest) override;
  void DeleteDumpLog() override;
  void DeleteSiteMan() override;
  void DeleteCommandState() override;
  void DeleteActionPtList() override;
  void DeleteRouter() override;
  CInstanceSettings &GetSettings() override { return *this; }
  int GetConnectMode() const override { return m_nConnectMode; }
  void SetConnectMode(int nMode) override { m_nConnectMode = nMode; }
  void ShowSplashScreen(CWnd *pParent, BOOL bDismiss) override;
  HMODULE GetTraceLibrary() const override { return m_hTraceDll; }
  DWORD GetGuiThreadId() const override { return m_nGuiThreadId; }
  void FrameDestroyed(CMainFrame *pFrame) override;
  BOOL IsStarting() const override { return m_bStarting; }
  // ---- app_text_view_host.cpp: the Search Source dialog of the frame
  CDialog *NewSearchSourceDlg() override;
  CDialog *NewSearchMemoryDlg(CMainFrame *pFrame) override;
  INT_PTR RunFlashDownloadDlg(CWnd *pParent) override;
  INT_PTR RunSetSourcePathDlg(CMainFrame *pFrame) override;
  INT_PTR ShowConfigureInterface(CMainFrame *pFrame) override;
  // ---- frame_file_dialogs.cpp: the session and format file dialogs
  INT_PTR RunFileDialog(FileDialogKind kind, CWnd *pParent, CString &rPath) override;
  IFrameSettingsGroups *NewSettingsGroups(CMainFrame &frame) override;
  IFrameSessions *NewSessions(CMainFrame &frame) override;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // Deletes what of the engine side is still there (a start-up that ended
  // before the frame closed).
  void DeleteEngineObjects();
  // The start-up of InitInstance, while IsStarting answers TRUE.
  BOOL StartInstance();
  // A start-up that failed (its box was shown): FALSE, and the program ends
  // with a status that says so.
  BOOL StartFailed();

  DWORD m_nGuiThreadId;
  CDumpLog *m_pDumpLog;
  CSiteMan *m_pSiteMan;
  CRouter *m_pRouter;
  CCommandState *m_pCommandState;
  CActionPtList *m_pActionPtList;
  int m_nConnectMode;
  OSVERSIONINFOA m_version;
  HMODULE m_hCustomDll;
  HMODULE m_hTraceDll;
  HANDLE m_hMutex;
  HICON m_hIcons[kIcons];
  BOOL m_bFirstInstance = FALSE;
  BOOL m_bStarting = FALSE;
  BOOL m_bStartFailed = FALSE;
  CMainFrame *m_pMainFrame = nullptr;
  CShellSiteDialogs m_dialogs;
  CAppActionPointHost m_actionPointHost;
  CAppTextViewHost m_textViewHost;
  CAppAutomationHost m_automationHost;
};

#endif
