// The site manager's bars: opening the system and processor views, the
// Memory view of an address range, the Output view, the shown and hidden
// notices, restoring the docked views after a session load and the view
// states saved before one, the watches of the Watch views listed and added
// again, and a bar's saved size.
#include <algorithm>

#include "banks.h"
#include "image.h"
#include "proc_properties.h"
#include "site_dialogs.h"
#include "site_frame.h"
#include "site_host.h"
#include "site_man.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "view_bar_site.h"
#include "view_control_requests.h"
#include "view_host.h"

namespace {

// The record of SITE_RestoreViews: the main frame's two view-settings
// words.
struct ViewSettingsRecord {
  long word0;
  long word1;
};

}  // namespace

ISiteFrame *CSiteMan::MainFrame() const { return m_pApp ? m_pApp->GetMainFrame() : nullptr; }
IViewHost *CSiteMan::ViewHost() const { return m_pApp ? m_pApp->GetViewHost() : nullptr; }
ISiteDialogs *CSiteMan::Dialogs() const { return m_pApp ? m_pApp->GetDialogs() : nullptr; }

void CSiteMan::ShowHiddenBar(IViewBar *bar) {
  if (bar->IsBarVisible()) return;
  if (IViewHost *host = ViewHost()) host->ShowViewBar(bar, TRUE);
  bar->NotifyShown();
}

IViewBar *CSiteMan::ShowSystemBar(int index) {
  CSiteDescriptor *descriptor = SystemDescriptor(index);
  if (!descriptor) return nullptr;
  IViewBar *bar = descriptor->GetFirstBar();
  if (bar) ShowHiddenBar(bar);
  if (!bar && OpenSystemView(index) == SITEMAN_Ok) bar = descriptor->GetFirstBar();
  return bar;
}

IViewBar *CSiteMan::MakeBar(CSiteDescriptor *descriptor) {
  IViewHost *host = ViewHost();
  if (!host) return nullptr;
  IViewBar *bar = host->NewViewBar(descriptor, static_cast<DWORD>(descriptor->GetBarStyle()));
  if (!bar) return nullptr;
  // A first size of a fifth of the frame, at its top-left corner.
  RECT frame_rect = {};
  host->GetFrameRect(frame_rect);
  CRect rect(0, 0, (frame_rect.right - frame_rect.left) / 5, (frame_rect.bottom - frame_rect.top) / 5);
  CString title = descriptor->GetTitle();
  if (bar->CreateViewWindow(host->GetFrameWnd(), descriptor->GetDockingStyle(), rect, title) != SITEMAN_Ok) {
    delete bar;
    return nullptr;
  }
  return bar;
}

int CSiteMan::OpenSystemView(int index) {
  CSiteDescriptor *descriptor = SystemDescriptor(index);
  if (!descriptor) return SITEMAN_BarNotMade;
  if (IViewBar *bar = descriptor->GetFirstBar()) {
    if (IViewHost *host = ViewHost()) host->ShowViewBar(bar, TRUE);
    bar->NotifyShown();
    return SITEMAN_Ok;
  }
  IViewBar *bar = MakeBar(descriptor);
  if (!bar) return SITEMAN_BarNotMade;
  descriptor->AddBar(bar);
  RestoreBarSize(bar, descriptor);
  CUnit *unit = nullptr;
  GetCurrentUnit(unit);
  if (bar->InitView(index == SYSVIEW_Internals ? unit : nullptr, index, 3) != SITEMAN_Ok) {
    delete bar;  // its window goes with it, and it takes itself off the descriptor
    return SITEMAN_BarNotMade;
  }
  if (index == SYSVIEW_CommandLine) bar->InitCommandLineView(unit);
  bar->UpdateBarWindow();
  return SITEMAN_Ok;
}

int CSiteMan::OpenProcessorView(CUnit *unit, int kind) {
  if (!unit || kind < 1 || kind > PROCVIEW_Count) return SITEMAN_NoUnit;
  CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
  if (!processor) return SITEMAN_NoUnit;
  CSiteDescriptor *descriptor = unit->GetDescriptor(kind);
  if (!descriptor) return SITEMAN_BarNotMade;
  IViewBar *existing = descriptor->GetFirstBar();
  if (!descriptor->IsMultiInstance() && existing) {
    ShowHiddenBar(existing);
    // A bar floating in an MDI frame that is not the active one: that frame
    // is activated.
    if (IViewHost *host = ViewHost()) host->ActivateFloatingFrame(existing);
    ReportCommsState(unit, kind);
    return SITEMAN_BarAlreadyOpen;
  }
  IViewBar *bar = MakeBar(descriptor);
  if (!bar) return SITEMAN_BarNotMade;
  RestoreBarSize(bar, descriptor);
  bar->SetUnit(unit);
  descriptor->AddBar(bar);
  bar->InitView(unit, kind, 1);  // the answer is not checked
  CString name = unit->GetName();
  bar->SetViewTitle(name + " - " + descriptor->GetTitle());
  bar->UpdateBarWindow();
  ReportCommsState(unit, kind);
  return SITEMAN_Ok;
}

// After a request for the Comms Channel Viewer the view is told the comms
// state: bit 0 the channel is in use, bit 1 the channel option is offered
// (and not taken by DCC semihosting).
void CSiteMan::ReportCommsState(CUnit *unit, int kind) {
  if (kind != PROCVIEW_Comms) return;
  CDBE_Thread *thread = unit->GetEngineThread();
  IViewBar *bar = unit->GetDescriptor(PROCVIEW_Comms)->GetFirstBar();
  if (!thread || !bar) return;
  // What the thread offers is its capability word (as for its processor properties).
  const unsigned long caps = thread->GetCapabilities();
  long in_use = thread->GetCommsChannel() != 0 ? 1 : 0;
  bool offered = (caps & PROCCAP_CommsChannel) != 0;
  bool dcc = (caps & PROCCAP_DCCSemihosting) != 0 && thread->GetSemiHosting() == DBE_SEMIHOSTING_DCC;
  long state = in_use + 2 * ((offered && !dcc) ? 1 : 0);
  NotifySite(bar, SITE_ThreadModes, state, 0, 0);
}

int CSiteMan::OpenMemoryView(CUnit *unit, unsigned long start, unsigned long length) {
  if (!unit || !unit->GetContainer(TARGETOBJ_Processor)) return SITEMAN_NoUnit;
  CSiteDescriptor *descriptor = unit->GetDescriptor(PROCVIEW_Memory);
  IViewBar *bar = descriptor->GetFirstBar();
  if (bar) {
    ShowHiddenBar(bar);
  } else {
    int status = OpenProcessorView(unit, PROCVIEW_Memory);
    if (status != SITEMAN_Ok) return status;
    bar = descriptor->GetFirstBar();
  }
  if (!bar) return SITEMAN_BarNotMade;
  tagVIEW_MEMORY_RANGE_RECORD record{24, 0, start, 0, start + length - 1, 0};
  NotifySite(bar, SITE_MemoryRange, &record, 0, 0);
  return SITEMAN_Ok;
}

int CSiteMan::WriteToOutput(int kind, const char *text, int value) {
  if (!SystemDescriptor(SYSVIEW_Output)) return SITEMAN_Ok;
  IViewBar *bar = ShowSystemBar(SYSVIEW_Output);
  if (!bar) return SITEMAN_BarNotMade;
  tagVIEW_OUTPUT_RECORD record{kind, text ? text : "", value};
  NotifySite(bar, SITE_Add, &record, 0, 0);
  return SITEMAN_Ok;
}

int CSiteMan::ShowSystemViewShown(int index) {
  IViewBar *bar = SystemBar(index);
  return bar ? bar->NotifyShown() : 0;
}

int CSiteMan::QuerySystemView(int index) {
  IViewBar *bar = SystemBar(index);
  return bar ? bar->NotifyHidden() : 0;
}

int CSiteMan::RestoreViews() {
  RestoreDockedViews();
  ISiteFrame *frame = MainFrame();
  ViewSettingsRecord record{frame ? frame->GetViewSettingsWord(0) : 0, frame ? frame->GetViewSettingsWord(1) : 0};
  ForEveryBar([&](IViewBar *bar, int ordinal) { NotifySite(bar, SITE_RestoreViews, &record, ordinal, 1); });
  return SITEMAN_Ok;
}

int CSiteMan::RestoreDockedViews() {
  ISiteFrame *frame = MainFrame();
  IViewHost *host = ViewHost();
  if (!frame || !host) return SITEMAN_Ok;
  CString key = m_pApp ? m_pApp->GetInstanceName() : CString();
  // The MDI client does not redraw while the bars come back; it is
  // repainted once at the end.
  host->BeginViewRestore();
  bool failed = false;
  for (int index = 0; index < SYSVIEW_Count && !failed; ++index) {
    CSiteDescriptor *descriptor = SystemDescriptor(index);
    if (!descriptor || !host->IsWindowOpen(static_cast<UINT>(descriptor->ControlIdFor(0)), key)) continue;
    if (index == SYSVIEW_CommandLine && m_pApp && !m_pApp->GetActiveObject())
      m_pApp->SetActiveObject(m_pApp->NewAutomationRoot());
    if (OpenSystemView(index) != SITEMAN_Ok) failed = true;
  }
  for (int kind = 1; kind <= PROCVIEW_Count && !failed; ++kind) {
    CSiteDescriptor *descriptor = ProcessorTemplate(kind);
    if (!descriptor) continue;
    int instances = descriptor->IsMultiInstance() ? CSiteDescriptor::kInstanceLimit : 1;
    for (int instance = 0; instance < instances; ++instance) {
      if (host->IsWindowOpen(static_cast<UINT>(descriptor->ControlIdFor(instance)), key)) {
        frame->OpenProcessorView(kind);
        break;
      }
    }
  }
  host->EndViewRestore();
  return failed ? SITEMAN_BarNotMade : SITEMAN_Ok;
}

int CSiteMan::SaveViewStates() {
  ForEveryBar([&](IViewBar *bar, int ordinal) { NotifySite(bar, SITE_SaveViewState, 0L, ordinal, 1); });
  return SITEMAN_Ok;
}

std::vector<CSiteMan::ShownWatch> CSiteMan::ListWatches() {
  std::vector<ShownWatch> watches;
  auto list = [&](CSiteDescriptor *descriptor, bool system_view) {
    if (!descriptor) return;
    IViewBar *bar = nullptr;
    for (POSITION position = descriptor->NextBar(nullptr, bar); bar;
         position = position ? descriptor->NextBar(position, bar) : nullptr) {
      std::vector<tagVIEW_WATCH_ENTRY> entries(64);
      tagVIEW_WATCH_LIST_RECORD record = {};
      for (int pass = 0; pass < 2; ++pass) {
        record = {static_cast<long>(sizeof record), entries.data(), static_cast<long>(entries.size()), 0};
        if (!StatusOK(static_cast<unsigned long>(bar->SendRequest(VIEW_ListWatches, &record, 0L, 1))))
          record.count = 0;
        if (record.count <= static_cast<long>(entries.size())) break;
        entries.resize(static_cast<size_t>(record.count));
      }
      long count = std::min(record.count, static_cast<long>(entries.size()));
      for (long i = 0; i < count; ++i) {
        tagVIEW_WATCH_ENTRY &entry = entries[static_cast<size_t>(i)];
        entry.expression[sizeof entry.expression - 1] = '\0';
        watches.push_back({entry.unit, entry.expression, static_cast<int>(entry.tab), system_view});
      }
      if (!position) break;
    }
  };
  list(SystemDescriptor(SYSVIEW_Watch), true);
  int position = 0;
  CUnit *unit = nullptr;
  while (GetNextUnit(position, unit) == SITEMAN_Ok) list(unit->GetDescriptor(PROCVIEW_Watch), false);
  return watches;
}

bool CSiteMan::AddWatchQuietly(CUnit *unit, LPCSTR expression, int tab, bool system_view) {
  ISiteDialogs *dialogs = Dialogs();
  if (!unit || !expression || !*expression || !dialogs || !m_pRouter) return false;
  CDBE_Expression item(expression, unit->GetEngineThread());
  CDBEC_Single result;
  unsigned long status = m_pRouter->CreateItem(&item, &result);
  CDBE_Param value = result.GetValueOut();
  if (value) m_pRouter->DeleteItem(value);
  // The status the Add Watch dialog takes with its value counts as made.
  if ((!StatusOK(status) && status != LIST_CopyAccepted) || !value) return false;
  LONG_PTR word2 = 0, word3 = 0;
  return StatusOK(
      static_cast<unsigned long>(dialogs->AddWatches(expression, tab, unit, system_view ? 1 : 0, &word2, &word3)));
}

void CSiteMan::RestoreBarSize(IViewBar *bar, CSiteDescriptor *descriptor) {
  IViewHost *host = ViewHost();
  if (!host || !bar || !descriptor) return;
  CString key = m_pApp ? m_pApp->GetInstanceName() : CString();
  CSize size = host->GetBarSize(static_cast<UINT>(bar->GetControlId()), descriptor->GetDockingStyle(),
                                host->GetViewState(), key);
  bar->SetBarSize(size);
}

// Every bar of the system descriptors, then of every unit's descriptors,
// with its ordinal within its descriptor.
template <class Visit>
void CSiteMan::ForEveryBar(Visit visit) {
  auto each = [&](CSiteDescriptor *descriptor) {
    if (!descriptor) return;
    int ordinal = 0;
    IViewBar *bar = nullptr;
    POSITION position = descriptor->NextBar(nullptr, bar);
    while (bar) {
      visit(bar, ordinal++);
      if (!position) break;
      position = descriptor->NextBar(position, bar);
    }
  };
  for (int index = 0; index < SYSVIEW_Count; ++index) each(SystemDescriptor(index));
  int position = 0;
  CUnit *unit = nullptr;
  while (GetNextUnit(position, unit) == SITEMAN_Ok)
    for (int kind = 1; kind <= PROCVIEW_Count; ++kind) each(unit->GetDescriptor(kind));
}
