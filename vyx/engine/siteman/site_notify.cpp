// CSiteMan: the notification paths of the site events: the bars of a unit's
// processor views, the text views attached to the unit (with the
// execution-context update of SITE_ExecutionState), the system views in
// their order, and the refreshes after a register or memory write.
#include <vector>

#include "banks.h"
#include "image.h"
#include "site_event_tables.h"
#include "site_frame.h"
#include "site_man.h"
#include "site_requests.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "text_view_site.h"
#include "view_bar_site.h"
#include "window_messages.h"

namespace {

// The system views that get site events, in order; the Memory system view
// gets none.
constexpr int kSystemViewOrder[] = {
    SYSVIEW_Watch,   SYSVIEW_Registers,   SYSVIEW_Internals,   SYSVIEW_Output,
    SYSVIEW_Control, SYSVIEW_Breakpoints, SYSVIEW_Watchpoints, SYSVIEW_CommandLine,
};

// The bars of a descriptor, taken before any of them is sent a request.
std::vector<IViewBar *> BarsOf(const CSiteDescriptor *descriptor) {
  std::vector<IViewBar *> bars;
  if (!descriptor) return bars;
  IViewBar *bar = nullptr;
  // Each call gives a bar and the position after it. The last bar can come with a null position,
  // so the bar is stored before the position is tested.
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

IViewBar *CSiteMan::SystemBar(int index) const {
  CSiteDescriptor *descriptor = SystemDescriptor(index);
  return descriptor ? descriptor->GetFirstBar() : nullptr;
}

// A missing bar counts as success, so callers can pass the result of GetFirstBar or SystemBar
// unchecked.
int CSiteMan::NotifySite(IViewBar *bar, int code, CDBE_Param data, CDBE_Param arg, int force) {
  if (!bar) return SITEMAN_Ok;
  return bar->SendRequest(code, data, arg, force);
}

// The unit's bars are told first, then its text views, then the system views. Without a unit no
// view is told, not even the system views, and the status is SITEMAN_NoUnit.
int CSiteMan::Notify(CUnit *unit, int code, CDBE_Param data, long arg, int force) {
  ISiteFrame *main = MainFrame();
  // The begin and end messages to the main frame depend on the same two conditions and not on the
  // unit, so they stay paired even when there is no unit to notify.
  if (code == SITE_ExecutionState && main) main->SendFrameMessage(WM_MAINFRAME_BROADCAST_BEGIN);
  int status = SITEMAN_NoUnit;
  if (unit) {
    NotifyUnitSites(unit, code, data, arg, force);
    NotifyUnitViews(unit, code, data, arg);
    NotifySystemViews(code, data, arg, force);
    status = SITEMAN_Ok;
  }
  if (code == SITE_ExecutionState && main) main->SendFrameMessage(WM_MAINFRAME_BROADCAST_END);
  return status;
}

int CSiteMan::NotifyAllUnits(int code, CDBE_Param data, long arg, int force) {
  int position = 0;
  CUnit *unit = nullptr;
  while (GetNextUnit(position, unit) == SITEMAN_Ok) {
    NotifyUnitSites(unit, code, data, arg, force);
    NotifyUnitViews(unit, code, data, arg);
  }
  // The system views are shared by the units, so they are told once, after the walk: three units
  // give three rounds of unit views and one of system views.
  NotifySystemViews(code, data, arg, force);
  return SITEMAN_Ok;
}

int CSiteMan::NotifyUnitSites(CUnit *unit, int code, CDBE_Param data, CDBE_Param arg, int force) {
  if (!unit) return SITEMAN_NoUnit;
  for (int kind = 1; kind <= PROCVIEW_Count; ++kind)
    for (IViewBar *bar : BarsOf(unit->GetDescriptor(kind))) NotifySite(bar, code, data, arg, force);
  return SITEMAN_Ok;
}

int CSiteMan::NotifySystemViews(int code, CDBE_Param data, CDBE_Param arg, int force) {
  for (int index : kSystemViewOrder)
    for (IViewBar *bar : BarsOf(SystemDescriptor(index))) NotifySite(bar, code, data, arg, force);
  return SITEMAN_Ok;
}

int CSiteMan::NotifyUnitViews(CUnit *unit, int code, CDBE_Param data, long arg) {
  if (!unit) return SITEMAN_NoUnit;
  // The execution state bypasses the event table: it needs arg and a choice of view, while a table
  // action gets only the view and data.
  if (code == SITE_ExecutionState) {
    UpdateExecutionContext(unit, data, arg);
    return SITEMAN_Ok;
  }
  const TextViewEvent *event = FindTextViewEvent(code);
  if (!event) return SITEMAN_Ok;
  int slot = 0;
  ITextView *view = nullptr;
  while (GetNextAttachedView(unit, slot, view) == SITEMAN_Ok)
    if (view) event->action(view, data);
  return SITEMAN_Ok;
}

// Moves the execution markers to the view that shows the stop. Three cases are tried in order: a
// position in assembly, instruction steps while the disassembly is already showing, and otherwise
// the file view.
void CSiteMan::UpdateExecutionContext(CUnit *unit, CDBE_Param data, long arg) {
  CDBE_Thread *thread = unit->GetEngineThread();
  ITextView *previous = unit->GetPreviousStopView();

  // No source for the stop: the disassembly view shows it.
  if (thread && thread->GetPositionType() == DBE_POSITION_Asm) {
    ITextView *main = LocatePosition(unit, 2, TRUE);
    // Leaving here keeps the markers of the previous stop, since this path clears them only at its
    // end.
    if (!main) return;
    main->InvalidateView();
    SiteActivateViewFrame(main);
    main->SetExecutionContext(data, arg, 1);
    unit->SetShowingDisassembly(true);
    // When the unit stops again in the same view, clearing it would wipe the context set just
    // above.
    if (previous && previous != main) previous->ClearExecutionMarkers();
    return;
  }

  // Both remaining cases clear the old markers first, so these are gone even if no view is then
  // found for the new position.
  if (previous) previous->ClearExecutionMarkers();
  if (CDBE_Position *selected = unit->GetSelectedStackPosition())
    if (ITextView *stack_view = FindViewForPosition(unit, selected, 0, FALSE))
      if (stack_view != previous) stack_view->ClearExecutionMarkers();

  bool instruction_steps = thread && thread->GetStepMode() == DBE_STEP_Disassembly;
  if (instruction_steps && unit->IsShowingDisassembly()) {
    ITextView *main = LocatePosition(unit, 2, TRUE);
    if (!main) return;
    main->SetExecutionContext(data, arg, 1);
    ITextView *file_view = LocatePosition(unit, 1, FALSE);
    SiteActivateViewFrame(main);
    unit->SetShowingDisassembly(true);
    if (file_view) file_view->SetExecutionContext(data, arg, 1);
    return;
  }

  ITextView *file_view = LocatePosition(unit, 1, TRUE);
  if (!file_view) return;
  // The call is a toggle, so the mode is tested first and a view that is not in source mode is
  // left as it is.
  if (instruction_steps && file_view->GetMode() == ITextView::kModeSource) file_view->ToggleInterleave();
  file_view->SetExecutionContext(data, arg, 1);
  SiteActivateViewFrame(file_view);
  ITextView *main = unit->GetMainView();
  // The located view may be the unit's main view itself. The flag is then true, and a later
  // instruction step can take the branch above instead of this one.
  unit->SetShowingDisassembly(file_view == main);
  if (main) main->SetExecutionContext(data, arg, 1);
}

int CSiteMan::NotifyRegisterViews(CUnit *unit, int code, CDBE_Param data) {
  if (!unit) return SITEMAN_NoUnit;
  if (CSiteDescriptor *descriptor = unit->GetDescriptor(PROCVIEW_Registers))
    NotifySite(descriptor->GetFirstBar(), code, data, 0, 0);
  NotifySite(SystemBar(SYSVIEW_Registers), code, data, 0, 0);
  return SITEMAN_Ok;
}

void CSiteMan::RefreshUnitBars(CUnit *unit, int kind, CDBE_Param data, bool skip_nested) {
  // The nesting count is read right before each send, so a bar that entered a request after the
  // list was built is skipped as well. The unit must not be null.
  for (IViewBar *bar : BarsOf(unit->GetDescriptor(kind)))
    if (!skip_nested || bar->GetRequestNesting() == 0) NotifySite(bar, SITE_Update, data, 0, 0);
}

void CSiteMan::RefreshSystemBar(int index, CDBE_Param data, bool skip_nested) {
  IViewBar *bar = SystemBar(index);
  if (bar && (!skip_nested || bar->GetRequestNesting() == 0)) NotifySite(bar, SITE_Update, data, 0, 0);
}

int CSiteMan::OnRegisterChanged(CDBE_Param item) {
  CUnit *unit = m_pCurrentUnit;
  if (!unit || !item) return SITEMAN_Ok;
  // The type of the changed item picks the row of refresh steps; a type without a row refreshes
  // nothing.
  const RefreshRow *row = FindRefreshRow(item.Type());
  if (!row) return SITEMAN_Ok;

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
  // The memory steps follow the row's own and need both a row that asks for them and a known
  // address. A value for which GetAddress fails runs the row's steps alone.
  if (row->memory_on_address && address_valid)
    for (int i = 0; i < kMemoryRefreshCount; ++i) run(kMemoryRefresh[i]);
  return SITEMAN_Ok;
}
