// CSiteMan: the notification paths of the site events: the bars of a unit's
// processor views, the text views attached to the unit (with the
// execution-context update of code 32), the system views in their order,
// and the refreshes after a register or memory write.
#include <vector>

#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/view_bar.h"
#include "shell/views/tev3_doc.h"
#include "shell/views/tev3_view.h"
#include "site_event_tables.h"
#include "site_man.h"
#include "site_requests.h"

namespace {

// The system views that get site events, in order; the Memory system view
// gets none.
constexpr int kSystemViewOrder[] = {
    CSiteMan::kViewWatch,   CSiteMan::kViewRegisters,   CSiteMan::kViewInternals,   CSiteMan::kViewOutput,
    CSiteMan::kViewControl, CSiteMan::kViewBreakpoints, CSiteMan::kViewWatchpoints, CSiteMan::kViewCommandLine,
};

// The bars of a descriptor, taken before any of them is sent a request.
std::vector<CViewBar *> BarsOf(const CSiteDescriptor *descriptor) {
  std::vector<CViewBar *> bars;
  if (!descriptor) return bars;
  CViewBar *bar = nullptr;
  POSITION pos = descriptor->NextBar(nullptr, bar);
  while (bar) {
    bars.push_back(bar);
    if (!pos) break;
    pos = descriptor->NextBar(pos, bar);
  }
  return bars;
}

CDBE_Param AddressParam(unsigned long long address) {
  return CDBE_Param(reinterpret_cast<const void *>(static_cast<std::uintptr_t>(address)));
}

}  // namespace

CViewBar *CSiteMan::SystemBar(int index) const {
  CSiteDescriptor *descriptor = SystemDescriptor(index);
  return descriptor ? descriptor->GetFirstBar() : nullptr;
}

int CSiteMan::NotifySite(CViewBar *bar, int code, CDBE_Param data, CDBE_Param arg, int force) {
  if (!bar) return kSiteOk;
  return bar->SendRequest(code, data, arg, force);
}

int CSiteMan::Notify(CUnit *unit, int code, CDBE_Param data, long arg, int force) {
  CWnd *main = AfxGetMainWnd();
  if (code == 32 && main && main->GetSafeHwnd()) main->SendMessage(WM_MAINFRAME_BROADCAST_BEGIN, 0, 0);
  int status = kSiteNoUnit;
  if (unit) {
    NotifyUnitSites(unit, code, data, arg, force);
    NotifyUnitViews(unit, code, data, arg);
    NotifySystemViews(code, data, arg, force);
    status = kSiteOk;
  }
  if (code == 32 && main && main->GetSafeHwnd()) main->SendMessage(WM_MAINFRAME_BROADCAST_END, 0, 0);
  return status;
}

int CSiteMan::NotifyAllUnits(int code, CDBE_Param data, long arg, int force) {
  int position = 0;
  CUnit *unit = nullptr;
  while (GetNextUnit(position, unit) == kSiteOk) {
    NotifyUnitSites(unit, code, data, arg, force);
    NotifyUnitViews(unit, code, data, arg);
  }
  NotifySystemViews(code, data, arg, force);
  return kSiteOk;
}

int CSiteMan::NotifyUnitSites(CUnit *unit, int code, CDBE_Param data, CDBE_Param arg, int force) {
  if (!unit) return kSiteNoUnit;
  for (int kind = 1; kind <= kProcessorViews; ++kind)
    for (CViewBar *bar : BarsOf(unit->GetDescriptor(kind))) NotifySite(bar, code, data, arg, force);
  return kSiteOk;
}

int CSiteMan::NotifySystemViews(int code, CDBE_Param data, CDBE_Param arg, int force) {
  for (int index : kSystemViewOrder)
    for (CViewBar *bar : BarsOf(SystemDescriptor(index))) NotifySite(bar, code, data, arg, force);
  return kSiteOk;
}

int CSiteMan::NotifyUnitViews(CUnit *unit, int code, CDBE_Param data, long arg) {
  if (!unit) return kSiteNoUnit;
  if (code == 32) {
    UpdateExecutionContext(unit, data, arg);
    return kSiteOk;
  }
  const TextViewEvent *event = FindTextViewEvent(code);
  if (!event) return kSiteOk;
  int slot = 0;
  CTEV3View *view = nullptr;
  while (GetNextAttachedView(unit, slot, view) == kSiteOk)
    if (view) event->action(view, data);
  return kSiteOk;
}

void CSiteMan::UpdateExecutionContext(CUnit *unit, CDBE_Param data, long arg) {
  CDBE_Thread *thread = unit->GetEngineThread();
  CTEV3View *previous = unit->GetPreviousStopView();

  // No source for the stop: the disassembly view shows it.
  if (thread && thread->GetPositionType() == DBE_POSITION_Asm) {
    CTEV3View *main = LocatePosition(unit, 2, TRUE);
    if (!main) return;
    main->Invalidate();
    SiteActivateViewFrame(main);
    main->SetExecutionContext(data, arg, 1);
    unit->SetShowingDisassembly(true);
    if (previous && previous != main) previous->ClearExecutionMarkers();
    return;
  }

  if (previous) previous->ClearExecutionMarkers();
  if (CDBE_Position *selected = unit->GetSelectedStackPosition())
    if (CTEV3View *stack_view = FindViewForPosition(unit, selected, 0, FALSE))
      if (stack_view != previous) stack_view->ClearExecutionMarkers();

  bool instruction_steps = thread && thread->GetStepMode() == DBE_STEP_Disassembly;
  if (instruction_steps && unit->IsShowingDisassembly()) {
    CTEV3View *main = LocatePosition(unit, 2, TRUE);
    if (!main) return;
    main->SetExecutionContext(data, arg, 1);
    CTEV3View *file_view = LocatePosition(unit, 1, FALSE);
    SiteActivateViewFrame(main);
    unit->SetShowingDisassembly(true);
    if (file_view) file_view->SetExecutionContext(data, arg, 1);
    return;
  }

  CTEV3View *file_view = LocatePosition(unit, 1, TRUE);
  if (!file_view) return;
  if (instruction_steps && file_view->GetMode() == 0) file_view->ToggleInterleave();
  file_view->SetExecutionContext(data, arg, 1);
  SiteActivateViewFrame(file_view);
  CTEV3View *main = unit->GetMainView();
  unit->SetShowingDisassembly(file_view == main);
  if (main) main->SetExecutionContext(data, arg, 1);
}

int CSiteMan::NotifyRegisterViews(CUnit *unit, int code, CDBE_Param data) {
  if (!unit) return kSiteNoUnit;
  if (CSiteDescriptor *descriptor = unit->GetDescriptor(kProcRegisters))
    NotifySite(descriptor->GetFirstBar(), code, data, 0, 0);
  NotifySite(SystemBar(kViewRegisters), code, data, 0, 0);
  return kSiteOk;
}

void CSiteMan::RefreshUnitBars(CUnit *unit, int kind, CDBE_Param data, bool skip_nested) {
  for (CViewBar *bar : BarsOf(unit->GetDescriptor(kind)))
    if (!skip_nested || bar->GetRequestNesting() == 0) NotifySite(bar, 22, data, 0, 0);
}

void CSiteMan::RefreshSystemBar(int index, CDBE_Param data, bool skip_nested) {
  CViewBar *bar = SystemBar(index);
  if (bar && (!skip_nested || bar->GetRequestNesting() == 0)) NotifySite(bar, 22, data, 0, 0);
}

int CSiteMan::OnRegisterChanged(CDBE_Param item) {
  CUnit *unit = m_pCurrentUnit;
  if (!unit || !item) return kSiteOk;
  const RefreshRow *row = FindRefreshRow(item.Type());
  if (!row) return kSiteOk;

  CDBE_Param thread = unit->GetEngineThread();
  unsigned long long address = 0;
  bool address_valid = false;
  if (item.Type() == QC_Memory) {
    address = static_cast<CDBE_Memory *>(item)->GetStart();
    address_valid = true;
  } else if (item.Type() == QC_Value || item.Type() == QC_Expression || item.Type() == QC_DataFormat) {
    address_valid = static_cast<CDBE_Value *>(item)->GetAddress(address);
  }

  auto run = [&](const RefreshStep &step) {
    CDBE_Param data = step.address_data ? AddressParam(address) : thread;
    if (step.system_view)
      RefreshSystemBar(step.index, data, step.skip_nested);
    else
      RefreshUnitBars(unit, step.index, data, step.skip_nested);
  };
  for (int i = 0; i < row->step_count; ++i) run(row->steps[i]);
  if (row->memory_on_address && address_valid)
    for (int i = 0; i < kMemoryRefreshCount; ++i) run(kMemoryRefresh[i]);
  return kSiteOk;
}
