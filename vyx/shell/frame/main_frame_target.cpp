// The main frame and the target: applying a target environment (every
// target connection is made here), the reset of the debug state before a
// new connection, reconfiguring the target and the source directories
// handed to the engine.  The start-up's session choice and the sessions are
// main_frame_session.cpp (vyx/shell/app); the trace control of a connected
// target is trace_support.cpp's.
#include <memory>

#include "command_line.h"
#include "frame_host.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "router.h"
#include "shell_host.h"
#include "site_events.h"
#include "site_man.h"
#include "site_tables.h"
#include "target.h"
#include "target_objects.h"
#include "action_points.h"
#include "view_bar_site.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

// The flags that make the first stop question: a trace target whose engine
// target has a trace macrocell (option bits 0x20 and 0x40 of its option
// word); the second: an RTM target.
const unsigned char kTraceTarget = 0x10, kRTMTarget = 0x08;
const unsigned long kTargetTraceOptions = 0x20 | 0x40;

}  // namespace

// ------------------------------------------------------------------ target environment
int CMainFrame::ApplyTargetEnvironment(CDBE_Environment *pEnvironment) {
  int result = 1;
  delete m_pHeldEnvironment;
  m_pHeldEnvironment = nullptr;
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if (!router) {
    m_pConnectedEnvironment = nullptr;
    return 0;
  }

  CDBE_Environment *environment = nullptr;
  std::unique_ptr<CDBE_Environment> engine_copy;
  if (pEnvironment) {
    m_pHeldEnvironment = new CDBE_Environment(*pEnvironment);
    environment = pEnvironment;
  } else {
    CDBEC_Single single;
    unsigned long status = router->SetEnvironment(&single);
    CDBE_Environment *current = dynamic_cast<CDBE_Environment *>(single.GetValueOut().GetObject());
    single.Clear();
    if (status == ROUTER_Ok && current) {
      engine_copy.reset(new CDBE_Environment(*current));
      environment = engine_copy.get();
      router->DeleteItem(current);
    } else {
      result = 0;
    }
  }
  if (!environment) {
    m_pConnectedEnvironment = nullptr;
    return 0;
  }

  if (m_pApp->GetConnectMode() != 0) {
    m_settings.m_nTargetConnection = m_pApp->GetConnectMode();
    m_pApp->SetConnectMode(0);
  }
  environment->SetConnectMode(static_cast<tagDBE_Connect_Flags>(m_settings.m_nTargetConnection));

  CDBE_Param connection;
  CDBE_Target *target = nullptr;
  unsigned long status = router->ConnectTarget(environment, connection, target);
  if (StatusOK(status)) {
    m_pConnectedEnvironment = dynamic_cast<CDBE_Environment *>(connection.GetObject());
    m_pConnectedTarget = new CTarget(target);
    SetStatusTarget(target ? static_cast<LPCSTR>(target->GetName()) : "");
    unsigned char flags = m_pConnectedEnvironment ? m_pConnectedEnvironment->GetFlags() : 0;
    bool trace_macrocell = target && (target->GetOptionWord() & kTargetTraceOptions) != 0;
    m_bStopQuestion[0] = (flags & kTraceTarget) != 0 && trace_macrocell;
    m_bStopQuestion[1] = (flags & kRTMTarget) != 0;
    InitTraceControl(target);
    ApplySourcePaths();
    if (GetTraceState() > 0) {
      if (IViewBar *bar = SystemViewBar(SYSVIEW_Control))
        bar->SendRequest(SITE_TraceState, CDBE_Param(static_cast<long>(GetTraceState())), CDBE_Param(), 0);
    }
  }
  if (status == ROUTER_ConnectFailed) {
    m_pConnectedEnvironment = nullptr;
    return 0;
  }
  if (status == ROUTER_TargetLoadFailed) return 0;
  return result;
}

void CMainFrame::ResetDebugState() {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if (router) router->SetShuttingDown(TRUE);
  AfxGetApp()->CloseAllDocuments(TRUE);
  if (m_pSiteMan) m_pSiteMan->Reset();
  if (IActionPointList *points = m_pApp ? m_pApp->GetActionPtList() : nullptr) {
    points->RemoveAllBreakPoints();
    points->RemoveAllWatchPoints();
  }
  ResumeStoppedProcessors();
  delete m_pConnectedTarget;
  m_pConnectedTarget = nullptr;
  if (m_pConnectedEnvironment && router)
    router->DeleteAllItems(static_cast<CDBE_External *>(m_pConnectedEnvironment));
  m_pConnectedEnvironment = nullptr;
  m_bCapabilityFlag = 0;
  m_bStopQuestion[0] = m_bStopQuestion[1] = 0;
  ResetStatusImage();
  ResetStatusTarget();
  ResetStatusUnit();
  if (router) router->SetShuttingDown(FALSE);
}

// Reconfiguring the target: the engine lets the user choose a target (or
// the held environment is used again), the running processors are stopped,
// the debug state is reset and the environment applied.
void CMainFrame::OnConfigureTarget() {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if (!router || !m_pSiteMan) {
    m_bEnvironmentHeld = 0;
    return;
  }
  CDBEC_Single container;
  bool images_loaded = false;
  if (CProcessor *processor = m_pSiteMan->GetOnlyFlaggedProcessor()) {
    CDBE_Index index(0);
    CDBE_Processor *engine = processor->GetEngineProcessor();
    images_loaded = engine && engine->GetNextImage(index) != nullptr;
  }
  CDBE_Environment *environment = nullptr;
  bool obtained = false;
  if (!m_bEnvironmentHeld || !m_pHeldEnvironment) {
    if (router->SetEnvironment(&container) != ROUTER_Ok) {
      m_bEnvironmentHeld = 0;
      container.Clear();
      return;
    }
    environment = dynamic_cast<CDBE_Environment *>(container.GetValueOut().GetObject());
    container.Clear();
    if (!environment) {
      m_bEnvironmentHeld = 0;
      return;
    }
    obtained = true;
  } else {
    environment = m_pHeldEnvironment;
  }
  if (StopRunningProcessors(0) != 1) {
    if (obtained) router->DeleteItem(environment);
    m_bEnvironmentHeld = 0;
    return;
  }
  std::unique_ptr<CDBE_Environment> copy(new CDBE_Environment(*environment));
  if (obtained) router->DeleteItem(environment);

  // What the reset loses is kept in the instance subtree: the docking
  // state, the images, the action points and the views.
  SaveSizeBarState(m_pApp->GetSettings().GetInstanceName());
  WriteImages();
  SaveActionPoints();
  m_pSiteMan->SaveViewStates();
  ResetDebugState();
  m_pSiteMan->OpenSystemView(SYSVIEW_Control);
  ApplyTargetEnvironment(copy.get());
  copy.reset();
  m_pSiteMan->RestoreViews();
  // The images come back only when the user wants them; the action points
  // are restored either way (those of the images only with them).
  if (images_loaded && VYXMessageBox(IDS_RELOAD_LAST_IMAGE, MB_YESNO, UINT(-1)) == IDYES) {
    ReadImages();
    RestoreActionPoints(1);
  } else {
    RestoreActionPoints(0);
  }
  m_bEnvironmentHeld = 0;
}

// ------------------------------------------------------------------ source directories
void CMainFrame::ApplySourcePaths() {
  CDBE_Target *target = GetConnectedEngineTarget();
  CDBE_GlobalOptions *options = target ? target->GetGlobalOptions() : nullptr;
  if (!options) return;
  CString paths;
  for (int i = 0; i < m_settings.m_sourceDirectories.GetSize(); i++) {
    CString entry = m_settings.m_sourceDirectories.GetAt(i);
    if (entry.IsEmpty()) continue;
    if (!paths.IsEmpty()) paths += ";";
    paths += entry;
  }
  options->SetSourceDirectory(paths);
}

CDBE_Target *CMainFrame::GetConnectedEngineTarget() const {
  return m_pConnectedTarget ? m_pConnectedTarget->GetEngineTarget() : nullptr;
}
