// The application object: construction, the start-up of InitInstance with
// the main frame and the engine connection, the command line's image and
// script, exit, message filtering, help, and the hosts it is to the
// engine's libraries and the main frame.
#include "tev3_app.h"

#include "about_dlg.h"
#include "auto_objects.h"
#include "auto_proxy.h"
#include "command_line.h"
#include "command_state.h"
#include "config_pages.h"
#include "dll_update.h"
#include "dump_log.h"
#include "frame_file_dialogs.h"
#include "helpers.h"
#include "host_settings.h"
#include "line_objects.h"
#include "main_frame.h"
#include "tev3_doc.h"
#include "tev3_split.h"
#include "tev3_view.h"
#include "router.h"
#include "search_memory_dlg.h"
#include "search_source_dlg.h"
#include "source_path_dlg.h"
#include "session_files.h"
#include "session_names.h"
#include "settings_groups.h"
#include "shell_host.h"
#include "site_events.h"
#include "site_man.h"
#include "site_tables.h"
#include "splash_wnd.h"
#include "target_dialogs.h"
#include "target_objects.h"
#include "tev3err.h"
#include "tev3list_api.h"
#include "view_bar_site.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

// Named object that tells a second running copy from the first: StartInstance creates it, and
// ExitInstance closes its handle.
const char kMutexName[] = "VYXMutexObject";
const char kCustomLibrary[] = "custom.dll";
const char kTraceLibrary[] = "tracehost.dll";
const char kTraceInitialise[] = "Trace_InitialiseSupportDLL";
// Environment variable set to "1" by LoadTraceHostDll, and only when the trace library's
// initialise call returns a nonzero result.
const char kTraceAvailable[] = "__VYX__TRACE__AVAILABLE__";
const char kSplashBitmap[] = "SPLASHBITMAP";
const char kNoFileOnCommandLine[] = "No file was specified on command line!";
const char kControlContainerClass[] = "AfxOleControl42";
const UINT kControlContainerStyles = 0x88;  // CS_DBLCLKS | CS_PARENTDC
const DWORD kCommonControlClasses = 0xFF;
const DWORD kMainFrameStyle = 0x00CF8000;  // WS_OVERLAPPEDWINDOW and the add-to-title flag
const UINT kHelpFinderTopic = 130;
// The program's status when its start-up failed.
const int kFailedStartStatus = 1;

// The registry paths the start-up reads and clears.
const char kCompany[] = "Qor Limited";
const char kProduct[] = "Kestova";
const char kVersion[] = "v1.2";
// This key lies beside the product's tree, not inside it, so ClearRegistry leaves it alone.
const char kChannelViewersKey[] = "Software\\Qor Limited\\Channel Viewers";
const char kViewersEnabled[] = "Viewers Enabled";
const char kEngineSettings[] = "Debug engine";

using TraceInitialiseProc = int (*)();

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

// LoadIcons fills m_hIcons by the same index, so GetIcon(i) is the icon of kIconIds[i]. A new icon
// needs kIcons raised with it, and a changed order changes what existing indices return.
const UINT CTEV3App::kIconIds[kIcons] = {IDI_VYX_UNIT,          IDI_VYX_IMAGE,
                                         IDI_VYX_BREAK_ENABLED, IDI_VYX_BREAK_DISABLED,
                                         IDI_VYX_FILE,          IDI_VYX_BREAKPOINT,
                                         IDI_VYX_WATCHPOINT,    IDI_VYX_MEMORY,
                                         IDI_VYX_REGISTERS,     IDR_TEVTYPE};

// Only OnAppAbout is this class's own handler; the other three commands go to the handlers
// inherited from CWinApp.
BEGIN_MESSAGE_MAP(CTEV3App, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

CTEV3App::CTEV3App()
    : CWinApp(nullptr),
      m_nGuiThreadId(vyx_shell_host::current_thread_id()),
      m_pDumpLog(new CDumpLog),
      m_pSiteMan(new CSiteMan),
      m_pRouter(new CRouter),
      m_pCommandState(new CCommandState(this)),
      m_pActionPtList(new CActionPtList),
      m_nConnectMode(0),
      m_hCustomDll(nullptr),
      m_hTraceDll(nullptr),
      m_hMutex(nullptr),
      m_dialogs([this] { return m_pSiteMan; }, [this] { return m_pRouter; }),
      m_actionPointHost(*this),
      m_textViewHost(*this),
      m_automationHost(*this) {
  // The handles stay null until LoadIcons runs, which is after the main frame has been created.
  for (HICON &icon : m_hIcons) icon = nullptr;
  vyx_shell_host::platform_version(m_version);
  // The hosts are handed out only in the constructor's body, when all the members they answer from
  // have been initialised. The main frame is still null at this point, so a host call made now
  // gets no frame.
  m_pSiteMan->SetHost(this);
  m_pRouter->SetHost(this);
  SetTargetObjectHost(this);
  SetActionPointHost(&m_actionPointHost);
  SetTextViewHost(&m_textViewHost);
  SetAutomationHost(&m_automationHost);
  InstallAutomationObjects();
  InstallLineObjects();
}

// A frame that is still there is told to forget its host before the application goes. Each global
// host pointer is cleared only if it still names this object or one of its adapters, so a host set
// by somebody else in the meantime stays in place.
CTEV3App::~CTEV3App() {
  if (m_pMainFrame) m_pMainFrame->ForgetHost();
  if (GetTextViewHost() == &m_textViewHost) SetTextViewHost(nullptr);
  if (GetAutomationHost() == &m_automationHost) SetAutomationHost(nullptr);
  if (GetActionPointHost() == &m_actionPointHost) SetActionPointHost(nullptr);
  if (GetTargetObjectHost() == this) SetTargetObjectHost(nullptr);
}

// The frame deletes itself with its window (and a frame whose creation was
// refused, at once): the application and the command state must not keep
// reaching it through their pointers afterwards.
void CTEV3App::FrameDestroyed(CMainFrame *pFrame) {
  // A frame other than the current one changes nothing. CreateMainFrame may also have cleared the
  // pointer already.
  if (m_pMainFrame != pFrame) return;
  m_pMainFrame = nullptr;
  // The command state may have been deleted before the frame goes, hence the null test.
  if (m_pCommandState && m_pCommandState->GetMainFrame() == pFrame) m_pCommandState->SetMainFrame(nullptr);
}

INT_PTR CTEV3App::ShowConfigureInterface(CMainFrame *pFrame) { return RunConfigureInterface(pFrame); }

// The frame's settings groups, sessions and search dialogs are made with new and handed over; the
// application keeps no pointer to them and does not delete them.
IFrameSettingsGroups *CTEV3App::NewSettingsGroups(CMainFrame &frame) { return new CFrameSettingsGroups(frame); }

IFrameSessions *CTEV3App::NewSessions(CMainFrame &frame) { return new CFrameSessions(frame); }

INT_PTR CTEV3App::RunFileDialog(FileDialogKind kind, CWnd *pParent, CString &rPath) {
  return RunFrameFileDialog(kind, pParent, rPath);
}

// The automation root "TEV3.Session" (the Command Line Interface view holds
// one).
CCmdTarget *CTEV3App::NewAutomationRoot() { return new CTEV3AutoProxy; }

// ------------------------------------------------------------------ start-up
int CTEV3App::ConnectModeOf(const CAppCommandLineInfo &info) {
  // The order of the tests is the precedence: -nohalt together with -attach gives 2.
  if (info.IsHalt()) return 1;
  if (info.IsNoHalt()) return 2;
  if (info.IsAttach()) return 3;
  return 0;
}

// The flag is set and cleared around StartInstance, so each of its early returns leaves IsStarting
// answering FALSE again.
BOOL CTEV3App::InitInstance() {
  m_bStarting = TRUE;
  BOOL started = StartInstance();
  m_bStarting = FALSE;
  return started;
}

// Returns FALSE in two ways. Through StartFailed the program ends with status 1; a plain FALSE,
// after a registration request or when the frame went during the start, is no failure. In both
// cases the framework skips the message loop, destroys m_pMainWnd if it is set, and calls
// ExitInstance.
BOOL CTEV3App::StartInstance() {
  // "/regserver" and "/unregserver" write or remove the automation
  // registration and end the program.
  switch (CAppCommandLineInfo::ProcessRegistrationRequest()) {
    case CAppCommandLineInfo::kRegister: COleObjectFactory::UpdateRegistryAll(TRUE); return FALSE;
    case CAppCommandLineInfo::kUnregister: COleObjectFactory::UpdateRegistryAll(FALSE); return FALSE;
    default: break;
  }
  bool existed = false;
  m_hMutex = vyx_shell_host::create_mutex(kMutexName, existed);
  // A mutex that could not be created counts as a first instance. Only a handle together with
  // existed being true makes this a later copy.
  m_bFirstInstance = m_hMutex == nullptr || !existed;

  CAppCommandLineInfo info;
  info.ParseCommandLine();
  // A bad command line ends the start before the steps below read, write or clear the registry.
  if (info.HasFailed()) return StartFailed();
  CheckDllUpdates();
  EnsureChannelViewersKey();
  m_nConnectMode = ConnectModeOf(info);
  InitStartDirectory();
  // Must come before ClearRegistry, which builds its path from m_pszProfileName, a name
  // SetRegistryKey sets. ExitInstance also takes a set m_pszRegistryKey as the sign that there is
  // an instance key to delete.
  SetAppRegistryKey();
  // A full clear already drops the instance keys of copies that no longer run, so the stale keys
  // are handled apart only without it, and then only by the first instance.
  if (info.IsClearRegistry())
    ClearRegistry();
  else if (m_bFirstInstance)
    DeleteStaleInstanceKeys();

  // The program does not start without this library. It is loaded before ConfigureSplash, which
  // takes the splash bitmap from it.
  m_hCustomDll = vyx_shell_host::load_library(kCustomLibrary);
  if (m_hCustomDll == nullptr) {
    // No main frame exists yet, so the box is owned by whatever window of this thread has the
    // focus, or by none.
    CWnd *focus = CWnd::GetFocus();
    AfxShowMessageBox(focus ? focus->m_hWnd : nullptr, LoadText(IDS_CUSTOM_DLL_MISSING),
                      LoadText(IDS_CUSTOM_DLL_CAPTION), MB_ICONERROR);
    return StartFailed();
  }
  ConfigureSplash(info.ShowLogo());
  if (!AfxOleInit()) {
    VYXMessageBox(IDS_OLE_INIT_FAILED, 0, UINT(-1));
    return StartFailed();
  }
  // The framework hosts controls and draws three-dimensional controls of
  // itself; the container's window class and the common controls remain.
  RegisterControlContainerClass();
  vyx_shell_host::init_common_controls(kCommonControlClasses);
  // The template has to be added before RegisterShellFileTypes below, which walks the
  // application's templates to register their file types.
  AddDocTemplate(new CMultiDocumentTemplate(IDR_TEVTYPE, RUNTIME_CLASS(CTEV3Doc), RUNTIME_CLASS(CChildFrame),
                                            RUNTIME_CLASS(CTEV3View)));
  // From here on automation clients can reach the class factories through OLE; ExitInstance
  // revokes them.
  COleObjectFactory::RegisterAll();
  SeTranslationFunction();
  if (!CreateMainFrame()) return StartFailed();
  EnableShellOpen();
  RegisterShellFileTypes(TRUE);
  // A start made with the embedding or automation switch leaves the registration as it is.
  if (!info.IsEmbedding() && !info.IsAutomation()) COleObjectFactory::UpdateRegistryAll();
  LoadIcons();
  // The pending mark spans the start-up options and the command line's target. Both ways out below
  // clear it, and a new return in between must do so too.
  if (m_pRouter) m_pRouter->SetEngineEventPending(TRUE);
  // This call can end with the frame destroyed; FrameDestroyed then sets m_pMainFrame to null, so
  // the pointer has to be tested again afterwards.
  m_pMainFrame->ProcessStartupOptions(info);
  // A frame closed meanwhile waited for the end of the start-up; one that
  // went all the same (its window destroyed) ends the start.
  if (!m_pMainFrame) {
    if (m_pRouter) m_pRouter->SetEngineEventPending(FALSE);
    return FALSE;
  }
  if (m_pMainFrame->m_hWnd) {
    m_pMainFrame->UpdateWindow();
    m_pMainFrame->SetForegroundWindow();
  }
  // Without a connected environment the command line's image and script are passed over.
  if (m_pMainFrame->GetConnectedEnvironment()) OpenCommandLineTarget(info);
  if (m_pRouter) m_pRouter->SetEngineEventPending(FALSE);
  return TRUE;
}

// Initialises the support libraries and the site tables, then makes the frame, and last starts the
// router, which needs the frame as its argument. FALSE comes from a refused window or from a
// router that did not start; only the second case shows a box here.
BOOL CTEV3App::CreateMainFrame() {
  InitialiseTEV3ErrDLL();
  InitialiseTEV3ListDLL();
  InitialiseQuilletDLL();
  InitialiseHelpersDLL();
  LoadTraceHostDll();
  m_pSiteMan->InitSiteTables();
  CMainFrame *frame = new CMainFrame(this);
  // Both pointers are set before LoadFrame, because the window's creation handlers run inside that
  // call and may already ask for the frame.
  m_pMainFrame = frame;
  m_pCommandState->SetMainFrame(frame);
  // After a failure the local pointer must not be used again, since the frame may be gone; only
  // the stored copies are cleared.
  if (!frame->LoadFrame(IDR_MAINFRAME, kMainFrameStyle, nullptr, nullptr)) {
    // A frame whose window was made and then refused its creation has
    // deleted itself with the window.
    m_pCommandState->SetMainFrame(nullptr);
    m_pMainFrame = nullptr;
    return FALSE;
  }
  // Set only once the window exists. CAppActionPointHost::Frame compares against this member, so
  // the action points see no frame before this line.
  m_pMainWnd = frame;
  frame->ShowSplash(TRUE);
  // When this fails the frame is left standing: m_pMainWnd is set, so the framework destroys the
  // window after InitInstance has returned FALSE.
  unsigned long status = m_pRouter->Initialise(frame);
  if (StatusOK(status)) return TRUE;
  // The splash window goes first: the box would be its owned window, and
  // the splash's timer would end it before the user has read it.
  CSplashWnd::HideSplash();
  // Nothing can be cancelled here: the box names what is missing, with OK.
  CString failure = m_pRouter->GetStartFailure();
  // The router's own text is preferred; the general report for the status code stands in when it
  // has none.
  if (failure.IsEmpty()) failure = CTEVError::ReportText(status);
  CString text;
  text.Format(IDS_ROUTER_INIT_FAILED, static_cast<LPCSTR>(failure));
  VYXMessageBox(text, MB_OK | MB_ICONSTOP);
  return FALSE;
}

BOOL CTEV3App::StartFailed() {
  m_bStartFailed = TRUE;
  return FALSE;
}

// The key holds company, product and version only. The framework puts "Software\" before it and
// the profile name after it, which gives the path ClearRegistry spells out in full; the two must
// stay in step.
void CTEV3App::SetAppRegistryKey() {
  CString key;
  key.Format("%s\\%s\\%s", kCompany, kProduct, kVersion);
  SetRegistryKey(key);
}

// Works on the machine-wide key, and does nothing if it is absent. StartInstance calls it before
// it loads custom.dll or tracehost.dll, as Windows does not let a DLL file be overwritten while a
// process has it loaded.
void CTEV3App::CheckDllUpdates() {
  CString path;
  path.Format("SOFTWARE\\%s\\%s\\%s", kCompany, kProduct, kVersion);
  HKEY key = vyx_shell_host::open_key(HKEY_LOCAL_MACHINE, path);
  if (key == nullptr) return;
  UpdateInstalledDlls(key);
  vyx_shell_host::close_key(key);
}

// The value 0 is written only into a newly created key, so a setting already stored is kept. The
// result is TRUE even if the key could not be created.
BOOL CTEV3App::EnsureChannelViewersKey() {
  HKEY key = vyx_shell_host::open_key(HKEY_CURRENT_USER, kChannelViewersKey);
  if (key) {
    vyx_shell_host::close_key(key);
    return TRUE;
  }
  key = vyx_shell_host::create_key(HKEY_CURRENT_USER, kChannelViewersKey);
  if (key) {
    vyx_shell_host::write_dword(key, kViewersEnabled, 0);
    vyx_shell_host::close_key(key);
  }
  return TRUE;
}

// Clears the program's tree, the engine's tree and the default session file. With two instance
// keys of which one belongs to a running copy, that one stays, the other goes with the remaining
// subkeys, and the tree's own values are deleted singly. With no running copy the whole tree goes
// at once.
BOOL CTEV3App::ClearRegistry() {
  CString program, engine;
  program.Format("Software\\%s\\%s\\%s\\%s", kCompany, kProduct, kVersion, m_pszProfileName);
  engine.Format("Software\\%s\\%s\\%s\\%s", kCompany, kProduct, kVersion, kEngineSettings);
  // The program's tree goes but for the instance keys of copies that still
  // run (each holds the named object of its instance name).
  if (HKEY key = vyx_shell_host::open_key(HKEY_CURRENT_USER, program)) {
    bool spared = false;
    for (const std::string &name : vyx_shell_host::subkey_names(key)) {
      // Both tests must hold: a subkey that merely looks like an instance key is deleted when no
      // object of its name exists.
      if (vyx_session::is_instance_key_name(name) &&
          vyx_host::named_object_exists(vyx_session::instance_object_name(name).c_str())) {
        spared = true;
        continue;
      }
      // The handle in key serves only to list the subkeys; changes go through a second handle from
      // create_key.
      HKEY writable = vyx_shell_host::create_key(HKEY_CURRENT_USER, program);
      vyx_shell_host::delete_tree(writable, name.c_str());
      vyx_shell_host::close_key(writable);
    }
    // The parent key has to survive for the spared subkey, so its values are removed one by one
    // instead of with the tree.
    if (spared) {
      HKEY writable = vyx_shell_host::create_key(HKEY_CURRENT_USER, program);
      for (const std::string &value : vyx_shell_host::value_names(writable))
        vyx_shell_host::delete_value(writable, value.c_str());
      vyx_shell_host::close_key(writable);
    }
    vyx_shell_host::close_key(key);
    if (!spared) vyx_shell_host::delete_tree(HKEY_CURRENT_USER, program);
  }
  // Stands outside the block above, so the engine's settings go even when the program has no tree,
  // and running copies are not considered here.
  if (vyx_shell_host::key_exists(HKEY_CURRENT_USER, engine)) vyx_shell_host::delete_tree(HKEY_CURRENT_USER, engine);
  vyx_shell_host::delete_file(GetDefaultSessionPath());
  return TRUE;
}

BOOL CTEV3App::RegisterControlContainerClass() {
  return vyx_shell_host::register_plain_window_class(kControlContainerClass, kControlContainerStyles);
}

// Tracing is optional: a missing library or entry point gives 0, which CreateMainFrame ignores.
// The handle is kept even if the entry point is not found, and GetTraceLibrary returns it.
int CTEV3App::LoadTraceHostDll() {
  m_hTraceDll = vyx_shell_host::load_library(kTraceLibrary);
  if (m_hTraceDll == nullptr) return 0;
  auto initialise = vyx_shell_host::entry_point_as<TraceInitialiseProc>(m_hTraceDll, kTraceInitialise);
  if (initialise == nullptr) return 0;
  int result = initialise();
  if (result != 0) vyx_shell_host::set_environment(kTraceAvailable, "1");
  return result;
}

void CTEV3App::LoadIcons() {
  for (int i = 0; i < kIcons; i++) m_hIcons[i] = LoadIcon(kIconIds[i]);
}

// Has to run after the custom library is loaded and before CreateMainFrame shows the splash
// window, or the window would lack its bitmap and texts.
void CTEV3App::ConfigureSplash(int bSplashWanted) {
  if (m_hCustomDll) {
    CSplashWnd::SetResourceInstance(reinterpret_cast<HINSTANCE>(m_hCustomDll));
    CSplashWnd::SetBitmapName(kSplashBitmap);
  }
  CSplashWnd::EnableSplashScreen(bSplashWanted ? TRUE : FALSE);
  CSplashWnd::SetTitle(kProductTitle);
  CSplashWnd::SetSubtitle(kProductSuite);
  CSplashWnd::SetBodyText(kProductLegalNotice);
}

void CTEV3App::OpenCommandLineTarget(CAppCommandLineInfo &info) {
  CString image = info.GetImageFileName();
  bool execute = false;
  bool load = true;
  // Debug wins over exec. Either switch asks for a load even without an image name, which leads to
  // the message below; an image name alone is loaded but not run; with none of the three, nothing
  // is loaded and nothing is said.
  if (info.IsDebug())
    execute = false;
  else if (info.IsExec())
    execute = true;
  else if (image.IsEmpty())
    load = false;
  if (load) {
    if (!image.IsEmpty()) {
      CProcessor *processor = nullptr;
      if (m_pSiteMan) m_pSiteMan->GetCurrentProcessor(processor);
      if (processor == nullptr) {
        VYXMessageBox(IDS_SELECT_PROCESSOR, 0, UINT(-1));
      } else {
        // The run mark and the arguments are put on the processor before LoadImage is called, so
        // that they are in place when the load begins.
        if (execute) processor->SetRunAfterLoad(true);
        CString arguments = info.GetImageArguments();
        if (!arguments.IsEmpty()) processor->SetPendingArguments(arguments);
        CProcessor *processors[1] = {processor};
        // m_pSiteMan needs no test here, because a processor that is not null can only have come
        // from it.
        m_pSiteMan->LoadImage(image, processors, 1, 0, 0, TRUE, TRUE);
      }
    } else {
      VYXMessageBox(kNoFileOnCommandLine, 0, 0);
    }
  }
  // The script is handled independently of the image: it is still tried when no image was given or
  // no processor was selected.
  if (!info.IsScript()) return;
  CString script = info.GetScriptFileName();
  if (script.IsEmpty()) {
    VYXMessageBox(kNoFileOnCommandLine, 0, 0);
    return;
  }
  if (!m_pSiteMan || !m_pMainFrame) return;
  CSiteDescriptor *descriptor = m_pSiteMan->SystemDescriptor(SYSVIEW_CommandLine);
  // Makes sure the Command Line view is on screen first: no bar yet means it is toggled on, a
  // hidden bar is shown, and a visible one is left as it is, since a toggle is not a plain show.
  IViewBar *bar = descriptor ? descriptor->GetFirstBar() : nullptr;
  if (!bar) {
    m_pMainFrame->ToggleSystemView(SYSVIEW_CommandLine);
  } else if (!bar->IsBarVisible()) {
    m_pMainFrame->ShowViewBar(bar, TRUE);
  }
  CUnit *unit = nullptr;
  // The script's path travels as a bare pointer into the local string, so it is valid only until
  // this function returns; a receiver that needs it later must copy it. Without a current unit no
  // notification is sent.
  if (m_pSiteMan->GetCurrentUnit(unit) == SITEMAN_Ok && unit)
    m_pSiteMan->Notify(unit, SITE_SessionLoaded, static_cast<const void *>(static_cast<LPCSTR>(script)), 0, 0);
}

// ------------------------------------------------------------------ exit
int CTEV3App::ExitInstance() {
  // The class factories registered at the start go with the program: a
  // registration left behind would answer the next client's CreateObject
  // from a process that no longer runs.
  COleObjectFactory::RevokeAll();
  // Usually some of these objects are gone already; this deletes whatever is left, before the
  // custom library is freed.
  DeleteEngineObjects();
  if (m_hCustomDll) {
    vyx_shell_host::free_library(m_hCustomDll);
    m_hCustomDll = nullptr;
  }
  // A start that ended before SetAppRegistryKey, such as a registration request or a bad command
  // line, has no instance key to delete.
  if (m_pszRegistryKey) DeleteInstanceKey();
  vyx_shell_host::close_handle(m_hMutex);
  m_hMutex = nullptr;
  // After a normal run this is the exit code carried by the WM_QUIT message.
  return m_bStartFailed ? kFailedStartStatus : static_cast<int>(m_msgCur.wParam);
}

// The order matters: the site manager takes its units' points with it, the list then removes the
// others through the router, and so the router goes last.
void CTEV3App::DeleteEngineObjects() {
  DeleteDumpLog();
  DeleteSiteMan();
  DeleteCommandState();
  DeleteActionPtList();
  DeleteRouter();
}

// Like the other delete methods, it may be called again: the pointer is null after the first call,
// and deleting null does nothing.
void CTEV3App::DeleteDumpLog() {
  delete m_pDumpLog;
  m_pDumpLog = nullptr;
}

// The dialogs object reads m_pSiteMan through a lambda at each use, so it sees null from here on
// and not a stale pointer.
void CTEV3App::DeleteSiteMan() {
  delete m_pSiteMan;
  m_pSiteMan = nullptr;
}

void CTEV3App::DeleteCommandState() {
  delete m_pCommandState;
  m_pCommandState = nullptr;
}

// The points of the units went with the site manager; the rest are removed
// (each engine point deleted through the router, which still exists).
void CTEV3App::DeleteActionPtList() {
  if (m_pActionPtList) m_pActionPtList->RemoveAll();
  delete m_pActionPtList;
  m_pActionPtList = nullptr;
}

void CTEV3App::DeleteRouter() {
  delete m_pRouter;
  m_pRouter = nullptr;
}

// ------------------------------------------------------------------ messages and help
BOOL CTEV3App::PreTranslateMessage(MSG *pMsg) {
  // TRUE means the message is used up and is not dispatched. The splash window is asked first,
  // then a text view, then the general help key, so a view's own topic wins over the general one.
  if (CSplashWnd::PreTranslateAppMessage(pMsg)) return TRUE;
  // A text view answers the help key with its own topic (tev3_view.h).
  if (CTEV3View *view = dynamic_cast<CTEV3View *>(CWnd::FromHandlePermanent(pMsg->hwnd)))
    if (view->HandleHelpKey(pMsg)) return TRUE;
  if (IsHelpKey(pMsg)) return TRUE;
  return CWinApp::PreTranslateMessage(pMsg);
}

// A request for the help finder opens a fixed topic instead. Context requests are cut to their low
// word, which drops the base the framework adds for resources: 0x20081 becomes 0x81, topic 129.
// The document type's own id opens no help, whatever the other command is.
void CTEV3App::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (nCmd == HELP_FINDER) {
    CWinApp::WinHelp(kHelpFinderTopic, HELP_CONTEXT);
    return;
  }
  if (LOWORD(dwData) == IDR_TEVTYPE) return;
  if (nCmd == HELP_CONTEXT || nCmd == HELP_CONTEXTPOPUP) dwData = LOWORD(dwData);
  CWinApp::WinHelp(dwData, nCmd);
}

int CTEV3App::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  CSplashWnd::HideSplash();
  return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
}

void CTEV3App::OnAppAbout() {
  // With Ctrl held the command shows the splash window in place of the About box. It is enabled
  // first, because the command line may have switched it off at the start.
  if (vyx_shell_host::control_key_down()) {
    CSplashWnd::EnableSplashScreen(TRUE);
    if (m_pMainFrame) m_pMainFrame->ShowSplash(FALSE);
    return;
  }
  CAboutDlg dialog;
  dialog.DoModal();
}

// ------------------------------------------------------------------ the hosts
ICommandAvailability *CTEV3App::GetCommandState() { return m_pCommandState; }
// Defined here and not in the header because the conversion to the interface needs the full
// CMainFrame, which the header only declares.
ISiteFrame *CTEV3App::GetMainFrame() { return m_pMainFrame; }
IViewHost *CTEV3App::GetViewHost() { return m_pMainFrame; }
void CTEV3App::HideSplash() { CSplashWnd::HideSplash(); }

CDialog *CTEV3App::NewSearchMemoryDlg(CMainFrame *pFrame) { return new CSearchMemoryDlg(pFrame, this); }

CDialog *CTEV3App::NewSearchSourceDlg() { return new CSearchSourceDlg; }

INT_PTR CTEV3App::RunFlashDownloadDlg(CWnd *pParent) {
  CFlashDownloadDlg dialog(pParent, m_pSiteMan);
  return dialog.DoModal();
}

INT_PTR CTEV3App::RunSetSourcePathDlg(CMainFrame *pFrame) {
  // The frame must not be null: it supplies the router sessions as well as being the parent.
  CSetSourcePathDlg dialog(pFrame->GetRouterSessions(), pFrame);
  return dialog.DoModal();
}

// The Set PC dialog, without parent, over the request its caller sends
// after OK.
INT_PTR CTEV3App::RunSetPCDlg(CDBEC_SetPCRequest *pRequest) {
  CSetPCDlg dialog;
  dialog.SetRequest(pRequest);
  return dialog.DoModal();
}

void CTEV3App::ShowSplashScreen(CWnd *pParent, BOOL bDismiss) { CSplashWnd::ShowSplashScreen(pParent, bDismiss); }

// ------------------------------------------------------------------ the action points' host
CSiteMan *CAppActionPointHost::GetSiteMan() { return m_app.GetSiteMan(); }
// The adapter asks the application at each call and stores no pointer of its own, so during exit
// it returns null for an object already deleted.
IEngineRequests *CAppActionPointHost::GetRouter() { return m_app.GetRouter(); }
ICommandAvailability *CAppActionPointHost::GetCommandState() { return m_app.GetCommandState(); }
CActionPtList *CAppActionPointHost::GetActionPtList() { return m_app.GetActionPtList(); }
CInstanceSettings *CAppActionPointHost::GetSettings() { return &m_app.GetSettings(); }

// The main frame while it is the program's main window (the frame deletes
// itself with its window).
CMainFrame *CAppActionPointHost::Frame() const {
  // While LoadFrame is still creating the window the stored frame is set but m_pMainWnd is not, so
  // the answer is null and GetTabSize falls back to the default.
  CMainFrame *frame = m_app.GetMainFrameWindow();
  return frame && m_app.m_pMainWnd == frame ? frame : nullptr;
}

CDBE_Target *CAppActionPointHost::GetDebugTarget() {
  CMainFrame *frame = Frame();
  return frame ? frame->GetConnectedEngineTarget() : nullptr;
}

int CAppActionPointHost::GetTabSize() {
  CMainFrame *frame = Frame();
  return frame ? frame->GetTabSize() : CMainFrame::kDefaultTabSize;
}
