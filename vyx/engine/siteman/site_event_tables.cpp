// The text-view actions of the site events and the refreshes of register
// and memory writes.
#include "site_event_tables.h"

#include "site_events.h"
#include "site_tables.h"
#include "text_view_site.h"
#include "view_control_requests.h"

namespace {

// Views in another mode, or without a document, ignore the event.
void RefreshDisassembly(ITextView *view, CDBE_Param) {
  if (view->GetMode() == ITextView::kModeDisassembly)
    if (ITextDocument *doc = view->GetTEV3Document()) doc->RefreshDisassembly();
}
// The cast is unchecked, so the sender of SITE_ImageRemoved must pass the engine image as data, as
// UnloadImage does.
void ImageRemoved(ITextView *view, CDBE_Param data) { view->OnImageRemoved(static_cast<CDBE_Image *>(data)); }
void ImageUnloaded(ITextView *view, CDBE_Param) { view->OnImageUnloadedEvent(); }
void ImageReloaded(ITextView *view, CDBE_Param) { view->OnImageReloadedEvent(); }
void FrameTitle(ITextView *view, CDBE_Param) { view->UpdateFrameTitle(); }
// The data word must carry the address of a LOGFONTA, which is read through an untyped pointer.
void ViewFont(ITextView *view, CDBE_Param data) {
  view->SetViewFont(static_cast<const LOGFONTA *>(static_cast<const void *>(data)));
}
void TabSize(ITextView *view, CDBE_Param data) { view->SetTabSize(static_cast<int>(data.GetLong())); }
void Refresh(ITextView *view, CDBE_Param) { view->OnRefresh(); }

// {system view, index, the item's address as data, bars inside a request of their own skipped}
constexpr RefreshStep kMemoryWrite[] = {
    {false, PROCVIEW_Memory, true, true},  {false, PROCVIEW_MemoryLocate, true, true},
    {false, PROCVIEW_RTOS, false, true},   {false, PROCVIEW_Variables, false, false},
    {false, PROCVIEW_Watch, false, false}, {true, SYSVIEW_Watch, false, false},
};
// Order matters here, as the steps are listed in the order the bars are refreshed: register views
// first, the system Watch view last.
constexpr RefreshStep kRegisterWrite[] = {
    {true, SYSVIEW_Registers, false, false}, {false, PROCVIEW_Registers, false, false},
    {false, PROCVIEW_RTOS, false, true},     {false, PROCVIEW_Variables, false, false},
    {false, PROCVIEW_Watch, false, false},   {true, SYSVIEW_Watch, false, false},
};
// No memory step is listed, because the rows using this table set memory_on_address and get those
// from kMemoryRefresh.
constexpr RefreshStep kValueWrite[] = {
    {false, PROCVIEW_Variables, false, false}, {true, SYSVIEW_Registers, false, false},
    {false, PROCVIEW_Registers, false, false}, {false, PROCVIEW_RTOS, false, true},
    {false, PROCVIEW_Watch, false, false},     {true, SYSVIEW_Watch, false, false},
    {true, SYSVIEW_Internals, false, true},
};

// The step counts are written by hand and must match the arrays: too small a count drops the last
// steps, too large a one reads past the end. A QC_Expression write takes the 7 steps of
// kValueWrite, then the 2 of kMemoryRefresh if its address is valid, 9 in all. QC_Memory leaves
// the flag false since its own list already starts with those two.
constexpr RefreshRow kRefreshRows[] = {
    {QC_Memory, kMemoryWrite, 6, false},   {QC_Reg, kRegisterWrite, 6, false},    {QC_Value, kValueWrite, 7, true},
    {QC_Expression, kValueWrite, 7, true}, {QC_DataFormat, kValueWrite, 7, true},
};

}  // namespace

const TextViewEvent kTextViewEvents[] = {
    {SITE_ImageLoaded, RefreshDisassembly},
    {SITE_ImageRemoved, ImageRemoved},
    {SITE_ImagesUnloaded, ImageUnloaded},
    {SITE_ImageReloaded, ImageReloaded},
    {VIEW_Title, FrameTitle},
    {SITE_FixedFont, ViewFont},
    {SITE_TabSize, TabSize},
    {SITE_RefreshAll, Refresh},
};
// Computed here because other files see the array only as an extern of unknown size.
const int kTextViewEventCount = sizeof kTextViewEvents / sizeof kTextViewEvents[0];

// The first match wins, so a second row for the same code would never be reached.
const TextViewEvent *FindTextViewEvent(int code) {
  for (const TextViewEvent &entry : kTextViewEvents)
    if (entry.code == code) return &entry;
  return nullptr;
}

const RefreshStep kMemoryRefresh[] = {
    {false, PROCVIEW_Memory, true, true},
    {false, PROCVIEW_MemoryLocate, true, true},
};
// Must be changed together with the rows above.
const int kMemoryRefreshCount = 2;

const RefreshRow *FindRefreshRow(int item_kind) {
  for (const RefreshRow &row : kRefreshRows)
    if (row.item_kind == item_kind) return &row;
  return nullptr;
}
