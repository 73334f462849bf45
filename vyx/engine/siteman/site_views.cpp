// The site manager's bars: opening the system and processor views, the
// Memory view of an address range, the Output view, the shown and hidden
// notices, restoring the docked views after a session load and the view
// states saved before one, and a bar's saved size.
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/proc_properties.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "engine/automation/auto_proxy.h"
#include "shell/app/tev3_app.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/view_bar.h"
#include "site_man.h"

namespace {

// The status words of the views.
constexpr int kBarNotMade = 7686;
constexpr int kBarAlreadyOpen = 11526;

// The record of request 26 to a unit's Memory view: {24, 0, start, 0, end}.
struct MemoryRangeRecord {
  long size;
  long word1;
  unsigned long start;
  long word3;
  unsigned long end;
  long word5;
};
static_assert(sizeof(MemoryRangeRecord) == 24, "Memory view range record");

// The record of request 17 to the Output view.
struct OutputRecord {
  long kind;
  const char *text;
  long value;
};

// The record of request 47 (views restored): the main frame's two
// view-settings words.
struct ViewSettingsRecord {
  long word0;
  long word1;
};

}  // namespace

CMainFrame *CSiteMan::MainFrame() const { return dynamic_cast<CMainFrame *>(AfxGetMainWnd()); }

void CSiteMan::ShowHiddenBar(CViewBar *bar) {
  if (bar->IsBarVisible()) return;
  if (CMainFrame *frame = MainFrame()) frame->ShowControlBar(bar, TRUE, FALSE);
  bar->NotifyShown();
}

CViewBar *CSiteMan::ShowSystemBar(int index) {
  CSiteDescriptor *descriptor = SystemDescriptor(index);
  if (!descriptor) return nullptr;
  CViewBar *bar = descriptor->GetFirstBar();
  if (bar) ShowHiddenBar(bar);
  if (!bar && OpenSystemView(index) == kSiteOk) bar = descriptor->GetFirstBar();
  return bar;
}

CViewBar *CSiteMan::MakeBar(CSiteDescriptor *descriptor) {
  CMainFrame *frame = MainFrame();
  if (!frame) return nullptr;
  CViewBar *bar = new CViewBar(descriptor, 0, static_cast<DWORD>(descriptor->GetBarStyle()));
  // A first size of a fifth of the frame, at its top-left corner.
  CRect frame_rect;
  frame->GetWindowRect(&frame_rect);
  CRect rect(0, 0, frame_rect.Width() / 5, frame_rect.Height() / 5);
  CString title = descriptor->GetTitle();
  if (bar->CreateViewWindow(frame, descriptor->GetDockingStyle(), rect, title) != kSiteOk) {
    delete bar;
    return nullptr;
  }
  return bar;
}

int CSiteMan::OpenSystemView(int index) {
  CSiteDescriptor *descriptor = SystemDescriptor(index);
  if (!descriptor) return kBarNotMade;
  if (CViewBar *bar = descriptor->GetFirstBar()) {
    if (CMainFrame *frame = MainFrame()) frame->ShowControlBar(bar, TRUE, FALSE);
    bar->NotifyShown();
    return kSiteOk;
  }
  CViewBar *bar = MakeBar(descriptor);
  if (!bar) return kBarNotMade;
  descriptor->AddBar(bar);
  RestoreBarSize(bar, descriptor);
  CUnit *unit = nullptr;
  GetCurrentUnit(unit);
  if (bar->InitView(index == kViewInternals ? unit : nullptr, index, 3) != kSiteOk) {
    bar->DestroyWindow();
    delete bar;  // takes itself off the descriptor
    return kBarNotMade;
  }
  if (index == kViewCommandLine) bar->InitCommandLineView(unit);
  bar->UpdateWindow();
  return kSiteOk;
}

int CSiteMan::OpenProcessorView(CUnit *unit, int kind) {
  if (!unit || kind < 1 || kind > kProcessorViews) return kSiteNoUnit;
  CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(kKindProcessor));
  if (!processor) return kSiteNoUnit;
  CSiteDescriptor *descriptor = unit->GetDescriptor(kind);
  if (!descriptor) return kBarNotMade;
  CMainFrame *frame = MainFrame();
  CViewBar *existing = descriptor->GetFirstBar();
  if (!descriptor->IsMultiInstance() && existing) {
    ShowHiddenBar(existing);
    // A bar floating in an MDI frame that is not the active one: that frame
    // is activated.
    CWnd *floating = existing->GetFloatingFrame();
    if (floating && frame && frame->MDIGetActive() != floating)
      ::SendMessageA(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(floating->GetSafeHwnd()), 0);
    ReportCommsState(unit, kind);
    return kBarAlreadyOpen;
  }
  CViewBar *bar = MakeBar(descriptor);
  if (!bar) return kBarNotMade;
  RestoreBarSize(bar, descriptor);
  bar->SetUnit(unit);
  descriptor->AddBar(bar);
  bar->InitView(unit, kind, 1);  // the answer is not checked
  CString name = unit->GetName();
  bar->SetViewTitle(name + " - " + descriptor->GetTitle());
  bar->UpdateWindow();
  ReportCommsState(unit, kind);
  return kSiteOk;
}

// After a request for the Comms Channel Viewer the view is told the comms
// state: bit 0 the channel is in use, bit 1 the channel option is offered
// (and not taken by DCC semihosting).
void CSiteMan::ReportCommsState(CUnit *unit, int kind) {
  if (kind != kProcComms) return;
  CDBE_Thread *thread = unit->GetEngineThread();
  CViewBar *bar = unit->GetDescriptor(kProcComms)->GetFirstBar();
  if (!thread || !bar) return;
  // What the thread offers is its capability word (as for its processor properties).
  const unsigned long caps = thread->GetCapabilities();
  long in_use = thread->GetCommsChannel() != 0 ? 1 : 0;
  bool offered = (caps & PROCCAP_CommsChannel) != 0;
  bool dcc = (caps & PROCCAP_DCCSemihosting) != 0 && thread->GetSemiHosting() == DBE_SEMIHOSTING_DCC;
  long state = in_use + 2 * ((offered && !dcc) ? 1 : 0);
  NotifySite(bar, 52, state, 0, 0);
}

int CSiteMan::OpenMemoryView(CUnit *unit, unsigned long start, unsigned long length) {
  if (!unit || !unit->GetContainer(kKindProcessor)) return kSiteNoUnit;
  CSiteDescriptor *descriptor = unit->GetDescriptor(kProcMemory);
  CViewBar *bar = descriptor->GetFirstBar();
  if (bar) {
    ShowHiddenBar(bar);
  } else {
    int status = OpenProcessorView(unit, kProcMemory);
    if (status != kSiteOk) return status;
    bar = descriptor->GetFirstBar();
  }
  if (!bar) return kBarNotMade;
  MemoryRangeRecord record{24, 0, start, 0, start + length - 1, 0};
  NotifySite(bar, 26, &record, 0, 0);
  return kSiteOk;
}

int CSiteMan::WriteToOutput(int kind, const char *text, int value) {
  if (!SystemDescriptor(kViewOutput)) return kSiteOk;
  CViewBar *bar = ShowSystemBar(kViewOutput);
  if (!bar) return kBarNotMade;
  OutputRecord record{kind, text ? text : "", value};
  NotifySite(bar, 17, &record, 0, 0);
  return kSiteOk;
}

int CSiteMan::ShowSystemViewShown(int index) {
  CViewBar *bar = SystemBar(index);
  return bar ? bar->NotifyShown() : 0;
}

int CSiteMan::QuerySystemView(int index) {
  CViewBar *bar = SystemBar(index);
  return bar ? bar->NotifyHidden() : 0;
}

int CSiteMan::RestoreViews() {
  RestoreDockedViews();
  CMainFrame *frame = MainFrame();
  ViewSettingsRecord record{frame ? frame->GetViewSettingsWord(0) : 0, frame ? frame->GetViewSettingsWord(1) : 0};
  ForEveryBar([&](CViewBar *bar, int ordinal) { NotifySite(bar, 47, &record, ordinal, 1); });
  return kSiteOk;
}

int CSiteMan::RestoreDockedViews() {
  CMainFrame *frame = MainFrame();
  if (!frame) return kSiteOk;
  CString key = m_pApp ? m_pApp->GetInstanceName() : CString();
  // The MDI client does not redraw while the bars come back; it is
  // repainted once at the end.
  CWnd *client = CWnd::FromHandle(frame->m_hWndMDIClient);
  if (client) client->SetRedraw(FALSE);
  bool failed = false;
  for (int index = 0; index < kSystemViews && !failed; ++index) {
    CSiteDescriptor *descriptor = SystemDescriptor(index);
    if (!descriptor || !frame->IsWindowOpen(static_cast<UINT>(descriptor->ControlIdFor(0)), key)) continue;
    if (index == kViewCommandLine && m_pApp && !m_pApp->GetActiveObject())
      m_pApp->SetActiveObject(new CTEV3AutoProxy);
    if (OpenSystemView(index) != kSiteOk) failed = true;
  }
  for (int kind = 1; kind <= kProcessorViews && !failed; ++kind) {
    CSiteDescriptor *descriptor = ProcessorTemplate(kind);
    if (!descriptor) continue;
    int instances = descriptor->IsMultiInstance() ? CSiteDescriptor::kInstanceLimit : 1;
    for (int instance = 0; instance < instances; ++instance) {
      if (frame->IsWindowOpen(static_cast<UINT>(descriptor->ControlIdFor(instance)), key)) {
        frame->OpenProcessorView(kind);
        break;
      }
    }
  }
  if (client) {
    client->SetRedraw(TRUE);
    client->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  }
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  frame->SetActiveWindow();
  return failed ? kBarNotMade : kSiteOk;
}

int CSiteMan::SaveViewStates() {
  ForEveryBar([&](CViewBar *bar, int ordinal) { NotifySite(bar, 48, 0L, ordinal, 1); });
  return kSiteOk;
}

void CSiteMan::RestoreBarSize(CViewBar *bar, CSiteDescriptor *descriptor) {
  CMainFrame *frame = MainFrame();
  if (!frame || !bar || !descriptor) return;
  CString key = m_pApp ? m_pApp->GetInstanceName() : CString();
  CSize size = frame->GetBarSize(static_cast<UINT>(bar->GetControlId()), descriptor->GetDockingStyle(),
                                 frame->GetViewState(), key);
  bar->SetBarSize(size);
}

// Every bar of the system descriptors, then of every unit's descriptors,
// with its ordinal within its descriptor.
template <class Visit>
void CSiteMan::ForEveryBar(Visit visit) {
  auto each = [&](CSiteDescriptor *descriptor) {
    if (!descriptor) return;
    int ordinal = 0;
    CViewBar *bar = nullptr;
    POSITION position = descriptor->NextBar(nullptr, bar);
    while (bar) {
      visit(bar, ordinal++);
      if (!position) break;
      position = descriptor->NextBar(position, bar);
    }
  };
  for (int index = 0; index < kSystemViews; ++index) each(SystemDescriptor(index));
  int position = 0;
  CUnit *unit = nullptr;
  while (GetNextUnit(position, unit) == kSiteOk)
    for (int kind = 1; kind <= kProcessorViews; ++kind) each(unit->GetDescriptor(kind));
}
