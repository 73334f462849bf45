// The command availability: the restricted set, the running processor's
// capability words or polled-mode defaults, and the per-action tests.
#include "command_state.h"

#include <cstring>

#include "image.h"
#include "main_frame.h"
#include "router.h"
#include "router_host.h"
#include "site_man.h"
#include "target.h"
#include "target_objects.h"

namespace {

// Decides whether a command may run now. IsActionEnabledFor applies the restricted set, then tests
// either the object or engine it was given or each unit's thread in turn. IsEnabledFor adds the
// running or polled check for one engine object and ends in PerActionTest, which looks at the
// current image, unit, dialogs and trace state. The polled-mode defaults are the only stored
// answers; the rest is read anew on each call.
const unsigned long kStateTerminated = 0x04, kStateRunning = 0x08, kStatePolled = 0x20;
const unsigned long kKindNoStepping = 3;  // a processor kind that cannot step
const unsigned long kTargetFlag4 = 0x10;  // the engine target's option bit of GUI_FlashDownload
const int kLastAction = CCommandState::kActions - 1;
// The capability words whose value 1 sets the main frame's capability flag.
const int kFlagCapabilities[] = {4, 5, 6, 12, 13, 14, 15, 30, 31, 32, 33};

// What is read of an engine processor: its engine thread's state flags, its
// processor's kind word and its capability record.
struct EngineProcessor {
  bool present = false;
  unsigned long flags = 0;
  unsigned long kind = 0;
  // Borrowed from the thread and null without one; CheckRequirements takes null as a refusal.
  const CDBE_LocalOptions *capabilities = nullptr;
};

// Takes either kind of engine object: a processor leads to its default thread, a thread to its
// parent. A null engine fails both casts and keeps the zero defaults, with present false. A
// processor without a default thread is still present, but with flags 0 and no capabilities.
EngineProcessor Read(CQuillet *engine) {
  EngineProcessor read;
  CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(engine);
  CDBE_Processor *processor = dynamic_cast<CDBE_Processor *>(engine);
  if (!thread && processor) thread = processor->GetDefaultThread();
  if (!processor && thread) processor = thread->GetParent();
  read.present = thread != nullptr || processor != nullptr;
  read.flags = thread ? thread->GetStatus() : 0;
  read.kind = processor ? processor->GetProcType() : 0;
  read.capabilities = thread ? thread->GetLocalOptions() : nullptr;
  return read;
}

}  // namespace

CCommandState::CCommandState(IRouterHost *pApp) : m_pApp(pApp) { ResetDefaults(); }

CCommandState::~CCommandState() {}

void CCommandState::ResetDefaults() {
  // Cleared first so that actions missing from the list end at 0. The listed values index the
  // array directly, so each must be below kActions.
  std::memset(m_defaultEnables, 0, sizeof m_defaultEnables);
  for (int i = 0; i < kDefaultEnabledCount; i++) m_defaultEnables[kDefaultEnabledActions[i]] = 1;
}

// ------------------------------------------------------------------ the main entry
int CCommandState::IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor) {
  return IsActionEnabledFor(action, object, processor);
}

int CCommandState::IsActionEnabledFor(int action, CTargetObj *object, CQuillet *engine) {
  if (action < 0 || action > kLastAction) return 0;
  // The object outranks the engine argument: when both are given, only the object's engine object
  // is tested.
  CQuillet *tested = object ? object->GetEngineObject() : engine;
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  bool connected = TargetConnected();
  // Passing this gate is not yet an answer of 1. During a connect RouterIdle() is 0, so
  // GUI_OpenFile is refused here, while GUI_Exit goes on to the later tests.
  if ((router && router->IsConnectInProgress()) || !connected) {
    if (!IsAllowedWhileRestricted(action)) return 0;
  }
  if (!connected || object || engine) return IsEnabledFor(action, tested);
  CSiteMan *siteMan = m_pApp ? m_pApp->GetSiteMan() : nullptr;
  if (!siteMan) return 1;
  int position = 0;
  CUnit *unit = nullptr;
  // A command aimed at nothing in particular needs the consent of every unit that has a thread;
  // units without one are skipped. If the second of three refuses, the answer is 0 and the third
  // is not asked. With no units it is 1.
  while (siteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
    CDBE_Thread *thread = unit->GetEngineThread();
    if (thread && !IsEnabledFor(action, thread)) return 0;
  }
  return 1;
}

int CCommandState::IsAllowedWhileRestricted(int action, int bRouterIdle) {
  switch (action) {
    case GUI_External5:
    case GUI_Exit:
    case GUI_ConfigureInterface:
    case GUI_ConfigureToolbox:
    case GUI_SourcePath: return 1;
    case GUI_OpenFile:
    case GUI_LoadSession:
    case GUI_SaveSession:
    case GUI_ImportFormats:
    case GUI_SearchSource:
    case GUI_ConfigureTarget: return bRouterIdle ? 1 : 0;
    default:
      // These ranges rest on the numeric order of the actions, so inserting or moving one in the
      // enum can change what is allowed here.
      return (action >= GUI_Cascade && action <= GUI_External69) ||
                     (action >= GUI_ViewProperties && action <= GUI_SourceSelect)
                 ? 1
                 : 0;
  }
}

int CCommandState::IsEnabledFor(int action, CQuillet *engine) {
  if (action < 0 || action > kLastAction) return 0;
  EngineProcessor processor = Read(engine);
  bool warning = m_pMainFrame && m_pMainFrame->IsConnectWarning();
  // Polled is tested before running, so flags of 0x28 use the default table and not the capability
  // words. With neither bit set, both checks are skipped and PerActionTest alone decides.
  if (processor.flags & kStatePolled) {
    if (action == GUI_Stop && warning) return 0;
    if (m_defaultEnables[action] == 0) return 0;
  } else if (processor.flags & kStateRunning) {
    if (action == GUI_Stop && warning) return 0;
    if (CheckRequirements(action, engine) == 0) return 0;
  }
  return PerActionTest(action, engine);
}

int CCommandState::CheckRequirements(int action, CQuillet *engine) {
  if (action < 0 || action > kLastAction) return 0;
  EngineProcessor processor = Read(engine);
  if (!processor.capabilities) return 0;
  // Each index listed must be allowed. The GUI_RegistersView row {14, 13, 82, 82, 82} asks for
  // words 14 and 13 and stops at the first 82; a row starting with 82 asks for nothing and gives
  // 1. GUI_SearchSource fills all five places, so there the loop bound ends the row.
  for (int i = 0; i < kRequirementBytes; i++) {
    unsigned char index = kRequirements[action][i];
    if (index == kEndOfRow) break;
    if (processor.capabilities->AllowedWhileRunning(index) == 0) return 0;
  }
  return 1;
}

int CCommandState::HasAnyCapabilitySet(CDBE_Processor *processor) {
  EngineProcessor read = Read(processor);
  if (!read.capabilities) return 0;
  // Exactly 1 is needed here, whereas CheckRequirements accepts any non-zero value.
  for (int index : kFlagCapabilities)
    if (read.capabilities->AllowedWhileRunning(index) == 1) return 1;
  return 0;
}

// ------------------------------------------------------------------ the per-action tests
int CCommandState::PerActionTest(int action, CQuillet *engine) {
  EngineProcessor processor = Read(engine);
  switch (action) {
    case GUI_LoadImage:
    case GUI_LoadSymbols:
    case GUI_LoadMemory:
    case GUI_SaveMemory:
    case GUI_SystemRegistersView:
    case GUI_SystemWatchView: return HaveProcessor();
    case GUI_ReloadImage:
    case GUI_UnloadImage:
    case GUI_OpenSource: return HaveCurrentImage();
    case GUI_FlashDownload: return HaveCurrentUnit() && TargetFlag4();
    case GUI_SearchSource: {
      CDialog *dialog = m_pMainFrame ? m_pMainFrame->GetSearchSourceDlg() : nullptr;
      // Enabled only while the dialog's window exists but is hidden. The handle is tested first
      // because IsWindowVisible needs a window.
      return dialog && dialog->m_hWnd && (HaveActiveView() || HaveCurrentImage()) && !dialog->IsWindowVisible();
    }
    case GUI_SearchMemory: {
      CDialog *dialog = m_pMainFrame ? m_pMainFrame->GetSearchMemoryDlg() : nullptr;
      return HaveCurrentUnit() && dialog && dialog->m_hWnd && !dialog->IsWindowVisible();
    }
    case GUI_Go:
    case GUI_RunToCursor: return processor.present && !(processor.flags & kStateTerminated) && HaveCurrentUnit();
    // The masked flag itself is returned, so a running processor gives 8 rather than 1; test the
    // result for non-zero.
    case GUI_Stop: return processor.present ? static_cast<int>(processor.flags & kStateRunning) : 0;
    case GUI_StepIn:
    case GUI_Step:
    case GUI_StepOut:
      return processor.present && processor.kind != kKindNoStepping && !(processor.flags & kStateTerminated) &&
             HaveCurrentUnit();
    case GUI_ShowExecutionContext: return processor.present && HaveCurrentUnit();
    case GUI_ProfilingButton:
    case GUI_ToggleProfiling:
    case GUI_ClearProfile:
    case GUI_WriteProfile: {
      if (!HaveCurrentImage()) return 0;
      CImage *image = nullptr;
      CSiteMan *siteMan = m_pApp ? m_pApp->GetSiteMan() : nullptr;
      if (!siteMan || !siteMan->GetCurrentImage(image) || !image) return 0;
      CDBE_Image *engine_image = dynamic_cast<CDBE_Image *>(image->GetEngineObject());
      return engine_image && engine_image->WantProfiling();
    }
    case GUI_TracingText: return m_pMainFrame && m_pMainFrame->IsTracingEnabled();
    case GUI_Tracing: {
      int state = m_pMainFrame ? m_pMainFrame->GetTraceState() : 0;
      // State 2 is refused only while the processor runs: with flags 0x08 it gives 0, with 0x00 it
      // gives 1. Other positive states ignore the flags.
      return state > 0 && !(state == 2 && (processor.flags & kStateRunning));
    }
    default:
      if ((action >= GUI_RegistersView && action <= GUI_DisassemblyView) || action == GUI_SetNextStatement ||
          action == GUI_DisassemblyPage || (action >= GUI_ModeQor && action <= GUI_ModeMixed) ||
          action == GUI_ConfigureProcessor || action == GUI_External189)
        return HaveCurrentUnit();
      // An action without a case or range above is enabled, so a new one that depends on debugger
      // state needs its own entry.
      return 1;
  }
}

// ------------------------------------------------------------------ the helpers
bool CCommandState::TargetConnected() const { return m_pMainFrame && m_pMainFrame->GetConnectedTarget(); }

int CCommandState::RouterIdle() {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  // A missing router counts as not idle, which keeps the actions that need an idle router refused.
  return router && !router->IsConnectInProgress();
}

int CCommandState::HaveProcessor() {
  CSiteMan *siteMan = m_pApp ? m_pApp->GetSiteMan() : nullptr;
  int position = 0;
  CProcessor *processor = nullptr;
  // Fetching the first processor is enough to show that one exists. Unlike the image and unit
  // helpers, this does not ask for a connected target.
  return siteMan && siteMan->GetNextProcessor(position, processor) == SITEMAN_Ok;
}

int CCommandState::HaveCurrentImage() {
  CSiteMan *siteMan = m_pApp ? m_pApp->GetSiteMan() : nullptr;
  CImage *image = nullptr;
  return TargetConnected() && siteMan && siteMan->GetCurrentImage(image) && image;
}

int CCommandState::HaveCurrentUnit() {
  CSiteMan *siteMan = m_pApp ? m_pApp->GetSiteMan() : nullptr;
  CUnit *unit = nullptr;
  return TargetConnected() && siteMan && siteMan->GetCurrentUnit(unit) == SITEMAN_Ok && unit;
}

int CCommandState::TargetFlag4() {
  CDBE_Target *target = m_pMainFrame ? m_pMainFrame->GetConnectedEngineTarget() : nullptr;
  return target && (target->GetOptionWord() & kTargetFlag4) ? 1 : 0;
}

int CCommandState::HaveActiveView() {
  // MDIGetActive needs the frame's window, so a frame not yet created counts as having no view.
  if (!m_pMainFrame || !m_pMainFrame->m_hWnd) return 0;
  CMDIChildWnd *child = m_pMainFrame->MDIGetActive();
  return child && child->GetActiveView() ? 1 : 0;
}
